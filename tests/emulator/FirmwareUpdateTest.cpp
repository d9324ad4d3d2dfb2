/*
 * Drives emulated printers through firmware updates and color table writes using only frames sent
 * with send and replies read with ask, while a FakeHost records restart requests. An update runs
 * in a fixed order: FW_UPDFLASH_REWRITE asks the host for a restart, completeRestart brings the
 * printer back in update mode, FW_UPDFLASH_PROGRAM with a padded image asks for a second restart,
 * and only after that restart does the new version show. The tests check state snapshots, the
 * recorded violations and the frame trace. Every case builds its own printer and host, so nothing
 * carries over between cases.
 */
#include "EmulatorTestSupport.h"

#include "emulator/SRecordImage.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace emutest;

namespace {

// Hex text of the SHA-1 digest, in the form compared with the trace entry's payloadSha1.
QString sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The expected MNT_RDCTRLD_CHKSUM reply: the bytes' sum, cut to its low 16 bits, subtracted from
// 0xFFFF and written as four upper-case hex digits. For example, bytes 0x01 0x02 sum to 3 and give
// "FFFC"; no bytes at all give "FFFF", the reply expected right after TBL_CL.
QString checksumText(const QByteArray &bytes)
{
    uint32_t sum = 0;
    // The cast makes bytes above 0x7F add 128 to 255 rather than a negative amount.
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    return QStringLiteral("%1").arg(0xFFFFu - (sum & 0xFFFFu), 4, 16, QLatin1Char('0')).toUpper();
}

// A minimal image of three makeSRecord records (type 0 carrying the version, type 1 with data at
// 0x100, type 9), each ended by CR LF, then NUL-padded to a multiple of 4.
// ABadImageLeavesTheFirmwareAsItWas derives its broken images from this layout.
QByteArray goodImage(const QByteArray &version)
{
    QByteArray text;
    for (const QByteArray &record : {makeSRecord(0, 0, version), makeSRecord(1, 0x100, "data"), makeSRecord(9, 0x100, {})})
        text += record + "\r\n";
    return paddedTo4(text);
}

} // namespace

// demoFile returns an empty array when a file cannot be opened, so a missing file fails the size
// check rather than stopping the test.
TEST(FirmwareUpdate, TheDemoPackageIsCompleteAndSmall)
{
    const QStringList names{
        QStringLiteral("QX10_0130.fw"),   QStringLiteral("QX10_300_0130.cwd"),   QStringLiteral("QX10_600_0130.cwd"),
        QStringLiteral("QX20_0130.fw"),   QStringLiteral("QX20_300_0130.cwd"),   QStringLiteral("QX20_600_0130.cwd"),
        QStringLiteral("QX-TM1_0110.fw"), QStringLiteral("QX-TM1_300_0100.cwd"), QStringLiteral("QX-TM1_600_0100.cwd")};
    qint64 total = 0;
    for (const QString &name : names) {
        const QByteArray content = demoFile(name);
        EXPECT_GT(content.size(), 1000) << name.toStdString();
        total += content.size();
    }
    EXPECT_LT(total, 1024 * 1024);
}

// Stage by stage, as a printer sees an update: the rewrite command, a restart into update mode, the
// image, a restart into normal mode with the image's version. Done with each demo image.
TEST(FirmwareUpdate, RewriteThenProgramBringsTheNewVersionAcrossTwoRestarts)
{
    // Each pair is a model and the file stem of its demo image; that stem is also the version the
    // printer must report after the update.
    const std::pair<const char *, const char *> packages[] = {
        {"QX10", "QX10_0130"}, {"QX20", "QX20_0130"}, {"QX-TM1", "QX-TM1_0110"}};
    for (const auto &[model, newVersion] : packages) {
        SCOPED_TRACE(model);
        // restart_ms=40 is the down time the host's first request must carry.
        EmulatedPrinter printer(printerSetup(QLatin1String(model) + QStringLiteral(":restart_ms=40")));
        FakeHost host;
        printer.setHost(&host);
        const QByteArray oldVersion = QByteArray(model) + "_0100";
        EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), oldVersion);

        // The host records the request inside bulkOut, so the count can be checked straight after
        // send, before any completeRestart.
        send(printer, QStringLiteral("FW_UPDFLASH_REWRITE"));
        ASSERT_EQ(host.requests().size(), 1u);
        EXPECT_EQ(host.requests().at(0).device, &printer);
        EXPECT_EQ(host.requests().at(0).downTime, std::chrono::milliseconds(40));
        EXPECT_TRUE(printer.state().restartPending);
        // Without this the printer stays in restartPending and never enters update mode.
        completeRestart(printer);

        EXPECT_TRUE(printer.state().updateMode);
        // In update mode STATUS answers "FU00001", and the old version stays until the image is
        // programmed and the second restart is done.
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("FU00001"));
        EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), oldVersion);

        // Padded because the loader refuses an unpadded image, as the "not padded" case below
        // shows.
        const QByteArray image = paddedTo4(demoFile(QLatin1String(newVersion) + QStringLiteral(".fw")));
        ASSERT_FALSE(image.isEmpty());
        send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), image);
        ASSERT_EQ(host.requests().size(), 2u);
        EXPECT_EQ(printer.state().imagesAccepted, 1);
        // Until it has restarted the printer still runs the old firmware.
        EXPECT_EQ(printer.state().firmwareVersion, QString::fromLatin1(oldVersion));
        completeRestart(printer);

        const EmulatedPrinterState state = printer.state();
        EXPECT_FALSE(state.updateMode);
        EXPECT_EQ(state.firmwareVersion, QLatin1String(newVersion));
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("00000"));
        EXPECT_EQ(ask(printer, QStringLiteral("INFO  FVER")), QByteArray(newVersion));
        // The message reads front() only when the check fails, that is, only when there is at
        // least one violation.
        EXPECT_TRUE(printer.violations().empty()) << printer.violations().front().detail.toStdString();

        const auto trace = printer.trace();
        // The first trace entry for the program command; its length and hash prove that the whole
        // padded image reached the printer unchanged.
        const auto program = std::find_if(trace.begin(), trace.end(), [](const FrameTraceEntry &entry) {
            return entry.commandText == QLatin1String("FW_UPDFLASH_PROGRAM");
        });
        ASSERT_NE(program, trace.end());
        EXPECT_EQ(program->payloadLength, image.size());
        EXPECT_EQ(program->payloadSha1, sha1(image));
    }
}

// The callback calls state() and completeRestart from inside the host request, so the test can
// only finish if the printer holds none of its own locks while calling the host.
TEST(FirmwareUpdate, TheHostIsCalledWithoutTheLockHeld)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
    FakeHost host;
    // A bus may take the device off and bring it back from inside the request.
    host.onRestart = [](SimDevice *device) {
        // The cast holds because the only device handed to this host is this EmulatedPrinter.
        auto *emulated = static_cast<EmulatedPrinter *>(device);
        (void)emulated->state();
        completeRestart(*device);
    };
    printer.setHost(&host);
    send(printer, QStringLiteral("FW_UPDFLASH_REWRITE"));
    EXPECT_TRUE(printer.state().updateMode);
    // There is no completeRestart here: the callback has already done both restarts, so the new
    // version is in place and powerOns reads 2.
    send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), goodImage("QX10_0777"));
    EXPECT_EQ(host.requests().size(), 2u);
    EXPECT_EQ(printer.state().firmwareVersion, QStringLiteral("QX10_0777"));
    EXPECT_EQ(printer.state().powerOns, 2);
}

TEST(FirmwareUpdate, ABadImageLeavesTheFirmwareAsItWas)
{
    const QByteArray good = goodImage("QX10_0200");
    QByteArray badChecksum = good;
    // Flips the low bit of the byte just before the first CR LF, which is the last character of
    // the version record, so only its checksum breaks.
    badChecksum[badChecksum.indexOf("\r\n") - 1] ^= 1;
    // "not padded" cuts the good image at its first NUL, and "for another model" carries a QX20
    // version into a QX10.
    const std::pair<const char *, QByteArray> images[] = {
        {"bad checksum", badChecksum},
        {"not padded", good.left(good.indexOf('\0'))},
        {"for another model", goodImage("QX20_0200")},
        {"empty", QByteArray()},
    };
    for (const auto &[name, image] : images) {
        SCOPED_TRACE(name);
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
        FakeHost host;
        printer.setHost(&host);
        send(printer, QStringLiteral("FW_UPDFLASH_REWRITE"));
        completeRestart(printer);

        send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), image);
        // A refused image asks for no restart, so only the rewrite's request is recorded and the
        // printer stays in update mode, still on "QX10_0100".
        EXPECT_EQ(host.requests().size(), 1u);  // no second restart
        EmulatedPrinterState state = printer.state();
        EXPECT_TRUE(state.updateMode);
        EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0100"));
        EXPECT_FALSE(state.lastImageError.isEmpty());
        EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::BadFirmwareImage});
        EXPECT_EQ(ask(printer, QStringLiteral("STATUS")), QByteArray("FU00001"));

        // The loader still takes a good image afterwards.
        send(printer, QStringLiteral("FW_UPDFLASH_PROGRAM"), good);
        // The good image after a bad one still asks for a restart, and the restart clears
        // lastImageError.
        EXPECT_EQ(host.requests().size(), 2u);
        completeRestart(printer);
        EXPECT_EQ(printer.state().firmwareVersion, QStringLiteral("QX10_0200"));
        EXPECT_TRUE(printer.state().lastImageError.isEmpty());
    }
}

// Status "01200" is not idle, so both the rewrite and TBL_CL are refused as NotIdle and no restart
// is asked for until the status is set back to "00000".
TEST(FirmwareUpdate, UpdateCommandsOutOfPlaceAreRefused)
{
    // Not idle: no update mode.
    EmulatedPrinter busy(printerSetup(QStringLiteral("QX10:status=01200")));
    FakeHost host;
    busy.setHost(&host);
    send(busy, QStringLiteral("FW_UPDFLASH_REWRITE"));
    send(busy, QStringLiteral("TBL_CL"));
    EXPECT_EQ(violationKinds(busy), (std::vector<ViolationKind>{ViolationKind::NotIdle, ViolationKind::NotIdle}));
    EXPECT_TRUE(host.requests().empty());
    busy.setStatus(QStringLiteral("00000"));
    send(busy, QStringLiteral("FW_UPDFLASH_REWRITE"));
    EXPECT_EQ(host.requests().size(), 1u);

    // While it restarts it takes nothing; in update mode it takes only the image.
    send(busy, QStringLiteral("STATUS"));
    // Between the request and completeRestart a query is refused and queues no reply part.
    EXPECT_EQ(violationKinds(busy).back(), ViolationKind::WhileRestarting);
    EXPECT_EQ(busy.state().pendingReplyParts, 0);
    completeRestart(busy);
    // In update mode only the image is taken, so a table clear or a second rewrite each give
    // NotInThisMode and ask for no restart.
    send(busy, QStringLiteral("TBL_CL"));
    send(busy, QStringLiteral("FW_UPDFLASH_REWRITE"));
    const auto kinds = violationKinds(busy);
    EXPECT_EQ(std::vector<ViolationKind>(kinds.end() - 2, kinds.end()),
              (std::vector<ViolationKind>{ViolationKind::NotInThisMode, ViolationKind::NotInThisMode}));
    EXPECT_EQ(host.requests().size(), 1u);
}

TEST(FirmwareUpdate, ColorTablesAreWrittenWithTheirVersionsAndChecksummed)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
    const QByteArray table300 = paddedTo4(demoFile(QStringLiteral("QX10_300_0130.cwd")));
    const QByteArray table600 = paddedTo4(demoFile(QStringLiteral("QX10_600_0130.cwd")));
    // The version text is sent NUL-padded: 17 characters padded to 20 bytes.
    const QByteArray version300 = paddedTo4("QX10_300_0130.CWD");
    const QByteArray version600 = paddedTo4("QX10_600_0130.CWD");
    ASSERT_EQ(version300.size(), 20);

    send(printer, QStringLiteral("TBL_CL"));
    // After TBL_CL there is no version, and the checksum of no bytes is "FFFF".
    EXPECT_EQ(ask(printer, QStringLiteral("TBL_RDVersion")), QByteArray());
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDCTRLD_CHKSUM")), QByteArray("FFFF"));

    send(printer, QStringLiteral("TBL_WTVersion"), version300);
    send(printer, QStringLiteral("TBL_WTCTRLD_UPDATE_CW"), table300);
    EXPECT_EQ(ask(printer, QStringLiteral("TBL_RDVersion")), QByteArray("QX10_300_0130.CWD"));
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDCTRLD_CHKSUM")), checksumText(table300).toLatin1());

    send(printer, QStringLiteral("TBL_WTVersion"), version600);
    send(printer, QStringLiteral("TBL_WTCTRLD_UPDATE_CW"), table600);
    EXPECT_EQ(ask(printer, QStringLiteral("TBL_RDVersion")), QByteArray("QX10_600_0130.CWD"));
    // The checksum covers every table written since the clear.
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDCTRLD_CHKSUM")), checksumText(table300 + table600).toLatin1());

    const EmulatedPrinterState state = printer.state();
    // One entry per table, in write order, each with its own checksum rather than the running one.
    ASSERT_EQ(state.colorTables.size(), 2u);
    EXPECT_EQ(state.colorTables.at(0).version, QStringLiteral("QX10_300_0130.CWD"));
    EXPECT_EQ(state.colorTables.at(0).size, table300.size());
    EXPECT_EQ(state.colorTables.at(0).checksum, checksumText(table300));
    EXPECT_EQ(state.colorTables.at(1).version, QStringLiteral("QX10_600_0130.CWD"));
    EXPECT_TRUE(printer.violations().empty());
}

TEST(FirmwareUpdate, BadColorTableWritesAreRefused)
{
    struct Case {
        const char *name;
        QList<std::pair<const char *, QByteArray>> frames;
    };
    // Each case must end in exactly one BadPayload; in the multi-frame cases the frames before the
    // faulty one are valid.
    const Case cases[] = {
        {"table without a version", {{"TBL_CL", {}}, {"TBL_WTCTRLD_UPDATE_CW", QByteArray(16, 't')}}},
        {"empty table", {{"TBL_WTVersion", paddedTo4("V1")}, {"TBL_WTCTRLD_UPDATE_CW", {}}}},
        {"table not padded", {{"TBL_WTVersion", paddedTo4("V1")}, {"TBL_WTCTRLD_UPDATE_CW", QByteArray(15, 't')}}},
        {"version not padded", {{"TBL_WTVersion", QByteArray("V12")}}},
        {"empty version", {{"TBL_WTVersion", QByteArray(4, '\0')}}},
        {"version with a control byte", {{"TBL_WTVersion", QByteArray("V\x01\0\0", 4)}}},
        {"two tables for one version",
         {{"TBL_WTVersion", paddedTo4("V1")}, {"TBL_WTCTRLD_UPDATE_CW", QByteArray(16, 't')},
          {"TBL_WTCTRLD_UPDATE_CW", QByteArray(16, 't')}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedPrinter printer(printerSetup(QStringLiteral("QX20")));
        for (const auto &[command, payload] : c.frames)
            send(printer, QLatin1String(command), payload);
        EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::BadPayload});
        // At most one table is stored: in "two tables for one version" the first table is kept and
        // only the second is refused.
        EXPECT_LE(printer.state().colorTables.size(), 1u);
    }
}

// Starting from lifetime=10, one print makes the counter "CL00000011"; with status "01100" the
// printer is not idle, so the second start is refused and prints stays 1.
TEST(FirmwareUpdate, PrintingCountsOnlyWhenIdle)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30:lifetime=10")));
    send(printer, QStringLiteral("CNTRL START"));
    EXPECT_EQ(ask(printer, QStringLiteral("MNT_RDCOUNTER_LIFE")), QByteArray("CL00000011"));
    printer.setStatus(QStringLiteral("01100"));
    send(printer, QStringLiteral("CNTRL START"));
    EXPECT_EQ(printer.state().prints, 1);
    EXPECT_EQ(violationKinds(printer), std::vector<ViolationKind>{ViolationKind::NotIdle});
}
