// kvxctl capture-convert between our captures and Wireshark's usbmon pcap: tshark reads what we
// write as the same URBs and bytes, and what tshark writes converts back and replays.

#include "CaptureTestSupport.h"
#include "support/KvxctlInProcess.h"

#include "platform/usb/capture/CaptureFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

QString tshark(const QStringList &arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("tshark")), arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// kvxctl as a program. Once a test has started another program, the rest of its kvxctl runs go this
// way: ThreadSanitizer loses track of this process's locks after a fork while other threads live.
KvxctlRun kvxctlProgram(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(KVXCTL_PATH), arguments);
    process.waitForFinished(120000);
    return KvxctlRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                     QString::fromUtf8(process.readAllStandardError())};
}

class KvxctlCaptureConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        capture = dir.filePath(QStringLiteral("update.jsonl"));
        recorded = kvxctl(QStringList{QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--record"), capture}
                          + kQX10Update);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();
        pcap = dir.filePath(QStringLiteral("update.pcap"));
        const KvxctlRun converted = kvxctl({QStringLiteral("capture-convert"), capture, pcap});
        ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();
        convertedOut = converted.out;
    }

    bool haveTshark() const { return !QStandardPaths::findExecutable(QStringLiteral("tshark")).isEmpty(); }

    QTemporaryDir dir;
    QString capture;
    QString pcap;
    KvxctlRun recorded;
    QString convertedOut;
};

}  // namespace

TEST_F(KvxctlCaptureConvert, TsharkReadsTheSameUrbsWithTheSamePayloadBytes)
{
    if (!haveTshark())
        GTEST_SKIP() << "tshark is not installed (scripts/install-deps.sh installs it)";
    // What the capture holds: its transfers, the bulk payloads, and its arrivals.
    int transfers = 0;
    int arrivals = 0;
    qint64 payloadBytes = 0;
    QStringList bulkPayloads;
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        const QString kind = event.value(QStringLiteral("event")).toString();
        arrivals += kind == QLatin1String("arrival");
        if (kind != QLatin1String("transfer"))
            continue;
        ++transfers;
        const QString data = event.value(QStringLiteral("data")).toString();
        payloadBytes += data.size() / 2;
        if (event.value(QStringLiteral("type")).toString() == QLatin1String("bulk") && !data.isEmpty())
            bulkPayloads << data;
    }
    ASSERT_GT(transfers, 100);
    EXPECT_EQ(arrivals, 3);
    // Each arrival is written as the kernel's reads of the device and configuration descriptors.
    const int urbs = transfers + 2 * arrivals;
    EXPECT_EQ(convertedOut, QStringLiteral("%1 usbmon records written to %2\n").arg(2 * urbs).arg(pcap));

    // Wireshark's IPP-over-USB heuristic takes some short replies of the printers ("00\r") for its
    // own and then shows no payload for them; the bytes are the printers' protocol, not IPP.
    const QStringList rows = tshark({QStringLiteral("--disable-protocol"), QStringLiteral("ippusb"), QStringLiteral("-r"), pcap, QStringLiteral("-T"), QStringLiteral("fields"),
                                     QStringLiteral("-e"), QStringLiteral("usb.urb_type"), QStringLiteral("-e"),
                                     QStringLiteral("usb.data_len"), QStringLiteral("-e"), QStringLiteral("usb.capdata")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 2 * urbs);
    int submissions = 0;
    qint64 shownBytes = 0;
    QStringList shownBulk;
    for (const QString &row : rows) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 3) << row.toStdString();
        submissions += fields.at(0) == QLatin1String("'S'");
        shownBytes += fields.at(1).toLongLong();
        if (!fields.at(2).isEmpty())
            shownBulk << QString(fields.at(2)).remove(QLatin1Char(':'));
    }
    EXPECT_EQ(submissions, urbs);
    // The payloads plus the descriptors written for each arrival (18 and 32 bytes for a printer
    // with one interface and two endpoints).
    EXPECT_EQ(shownBytes, payloadBytes + arrivals * (18 + 32));
    std::sort(bulkPayloads.begin(), bulkPayloads.end());
    std::sort(shownBulk.begin(), shownBulk.end());
    EXPECT_EQ(shownBulk, bulkPayloads);
}

TEST_F(KvxctlCaptureConvert, APcapRewrittenByTsharkConvertsBackAndReplays)
{
    if (!haveTshark())
        GTEST_SKIP() << "tshark is not installed (scripts/install-deps.sh installs it)";
    // tshark writes pcapng unless told otherwise: that is what a user's Wireshark saves too.
    const QString rewritten = dir.filePath(QStringLiteral("rewritten.pcapng"));
    tshark({QStringLiteral("-r"), pcap, QStringLiteral("-w"), rewritten});
    ASSERT_TRUE(QFile::exists(rewritten));
    const QString back = dir.filePath(QStringLiteral("back.jsonl"));
    const KvxctlRun converted = kvxctlProgram({QStringLiteral("capture-convert"), rewritten, back});
    ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();

    const KvxctlRun replayed = kvxctlProgram(QStringList{QStringLiteral("--simulate=replay:") + back} + kQX10Update);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
    EXPECT_EQ(resultLines(replayed.out), resultLines(recorded.out));
    const KvxctlRun listed = kvxctlProgram({QStringLiteral("--simulate=replay:") + back, QStringLiteral("--models"),
                                            QStringLiteral("QX10"), QStringLiteral("list"), QStringLiteral("--json")});
    // The printer keeps its location through the pcap: its key is the one it had.
    EXPECT_TRUE(listed.out.contains(QStringLiteral("\"keyUSBdevice\": \"4B58001014100000\""))) << listed.out.toStdString();
}

TEST_F(KvxctlCaptureConvert, WhatIsNeitherACaptureNorAUsbPcapIsRefused)
{
    // A pcap's global header: its magic, version 2.4, no time zone, no accuracy, snap length, link type.
    const auto pcapHeader = [](uint32_t linkType) {
        QByteArray bytes(24, '\0');
        qToLittleEndian<uint32_t>(0xa1b2c3d4, bytes.data());
        qToLittleEndian<uint16_t>(2, bytes.data() + 4);
        qToLittleEndian<uint16_t>(4, bytes.data() + 6);
        qToLittleEndian<uint32_t>(65535, bytes.data() + 16);
        qToLittleEndian<uint32_t>(linkType, bytes.data() + 20);
        return bytes;
    };
    QByteArray truncated = pcapHeader(220);
    truncated += QByteArray(16, '\x01');  // a record header announcing far more than follows
    truncated += QByteArray(10, '\0');
    struct Case {
        const char *name;
        QByteArray content;
        QString expected;
    };
    const Case cases[] = {
        {"Ethernet", pcapHeader(1), QStringLiteral("its link type is 1, not USB on Linux")},
        {"no printer in it", pcapHeader(220), QStringLiteral("it holds no printer's arrival")},
        {"cut short", truncated, QStringLiteral("cannot be read to its end")},
        {"neither", QByteArray("hello\n"), QStringLiteral("neither a capture of this program nor a pcap file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = dir.filePath(QStringLiteral("input"));
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const KvxctlRun run = kvxctl({QStringLiteral("capture-convert"), input, dir.filePath(QStringLiteral("out"))});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out"))));
    }
    EXPECT_EQ(kvxctl({QStringLiteral("capture-convert"), capture}).exitCode, 2);
}

namespace {

// The offsets of a pcap's records (their 16-byte record headers), in a pcap libpcap wrote on this
// machine (its own byte order).
QList<qsizetype> pcapRecords(const QByteArray &pcap)
{
    QList<qsizetype> offsets;
    for (qsizetype at = 24; at + 16 + 64 <= pcap.size();) {
        offsets << at;
        at += 16 + qsizetype(qFromLittleEndian<uint32_t>(pcap.constData() + at + 8));
    }
    return offsets;
}

// The URB ids as the kernel gives them (addresses), without the mark of ours that carries a location.
QByteArray withoutLocationMarks(QByteArray pcap)
{
    for (const qsizetype at : pcapRecords(pcap)) {
        const uint64_t id = qFromLittleEndian<uint64_t>(pcap.constData() + at + 16);
        qToLittleEndian<uint64_t>(0xffff000000000000ull | (id & 0x0000ffffffffffffull), pcap.data() + at + 16);
    }
    return pcap;
}



// The printers of list --json without what depends on where they are, in one order.
QStringList printersApartFromTheirPlace(const QString &json)
{
    QStringList printers;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array()) {
        QJsonObject printer = value.toObject();
        printer.remove(QStringLiteral("keyUSBdevice"));
        printer.remove(QStringLiteral("idLocation"));
        // The device ID the utility completes names the location too.
        static const QRegularExpression location(QStringLiteral("\\*LOC:[0-9A-Fa-f]+;"));
        printer.insert(QStringLiteral("deviceID"),
                       printer.value(QStringLiteral("deviceID")).toString().replace(location, QStringLiteral("*LOC:;")));
        printers << QString::fromUtf8(QJsonDocument(printer).toJson(QJsonDocument::Compact));
    }
    printers.sort();
    return printers;
}

}  // namespace

// A pcap made elsewhere (tcpdump's URB ids, no location mark of ours): printers present together
// keep apart, each at a location of its own, and a printer that restarts comes back at its place.
TEST_F(KvxctlCaptureConvert, APcapWithoutOurMarksKeepsPrintersApartAndARestartInItsPlace)
{
    struct Case {
        const char *name;
        QStringList recordArguments;  // before --record FILE
        QStringList command;
        int arrivals;
        int locations;
        int departures;
        std::function<QStringList(const QString &out)> sameAs;  // what must match between recording and replay
    };
    const Case cases[] = {
        {"two printers of one model present together", {QStringLiteral("--simulate")},
         {QStringLiteral("list"), QStringLiteral("--json")}, 2, 2, 0, printersApartFromTheirPlace},
        {"one printer restarting twice in an update", {QStringLiteral("--simulate=QX10:fw=QX10_0100")}, kQX10Update, 3, 1,
         2, [](const QString &out) { return QStringList{resultLines(out)}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString recordedCapture = dir.filePath(QStringLiteral("recorded.jsonl"));
        const KvxctlRun recording = kvxctl(c.recordArguments + QStringList{QStringLiteral("--record"), recordedCapture} + c.command);
        ASSERT_EQ(recording.exitCode, 0) << recording.err.toStdString();
        const QString ours = dir.filePath(QStringLiteral("ours.pcap"));
        ASSERT_EQ(kvxctl({QStringLiteral("capture-convert"), recordedCapture, ours}).exitCode, 0);
        const QString theirs = dir.filePath(QStringLiteral("theirs.pcap"));
        writeAll(theirs, withoutLocationMarks(readAll(ours)));
        const QString back = dir.filePath(QStringLiteral("back.jsonl"));
        const KvxctlRun converted = kvxctl({QStringLiteral("capture-convert"), theirs, back});
        ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();

        QSet<QString> locations;
        int arrivals = 0;
        int departures = 0;
        for (const QByteArray &line : readAll(back).split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            const QString kind = event.value(QStringLiteral("event")).toString();
            arrivals += kind == QLatin1String("arrival");
            departures += kind == QLatin1String("departure");
            if (kind == QLatin1String("arrival"))
                locations << event.value(QStringLiteral("location")).toString();
        }
        EXPECT_EQ(arrivals, c.arrivals);
        EXPECT_EQ(locations.size(), c.locations) << QStringList(locations.values()).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(departures, c.departures);

        const KvxctlRun replayed = kvxctl(QStringList{QStringLiteral("--simulate=replay:") + back} + c.command);
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
        EXPECT_EQ(c.sameAs(replayed.out).join(QLatin1Char('\n')).toStdString(),
                  c.sameAs(recording.out).join(QLatin1Char('\n')).toStdString());
    }
}

// What a pcap says that a capture cannot (a completion weeks after its submission, a clock that ran
// back) is brought within what a capture says, with a note, and the capture written reads back; a
// pcap whose records span more than a capture can is refused, and nothing is written.
TEST_F(KvxctlCaptureConvert, APcapConvertsOnlyToACaptureThatReadsBack)
{
    const QByteArray original = readAll(pcap);
    const QList<qsizetype> records = pcapRecords(original);
    // The first bulk transfer's submission and completion (usbmon's type 'S'/'C', transfer type 3).
    qsizetype submission = -1;
    qsizetype completion = -1;
    for (const qsizetype at : records) {
        if (original.at(at + 16 + 9) != 3)
            continue;
        if (submission < 0 && original.at(at + 16 + 8) == 'S')
            submission = at;
        else if (submission >= 0 && original.at(at + 16 + 8) == 'C') {
            completion = at;
            break;
        }
    }
    ASSERT_GT(submission, 0);
    ASSERT_GT(completion, 0);
    const auto moved = [&](qsizetype record, int64_t seconds) {
        QByteArray bytes = original;
        const uint32_t at = qFromLittleEndian<uint32_t>(bytes.constData() + record);
        qToLittleEndian<uint32_t>(uint32_t(int64_t(at) + seconds), bytes.data() + record);
        return bytes;
    };
    struct Case {
        const char *name;
        QByteArray pcap;
        int exitCode;
        QString said;
    };
    const Case cases[] = {
        {"a completion 2,000,000 s after its submission", moved(completion, 2000000), 0,
         QStringLiteral("1 transfers whose completion came more than 1000000 seconds after their submission were cut to that")},
        {"a submission 10 s before the first arrival", moved(submission, -10), 0,
         QStringLiteral("1 transfers dated before their device's arrival (the pcap's clock ran back) were put at the arrival")},
        // The first arrival's first record 35 years back: everything after it is that far from it.
        {"records more than 31 years apart", moved(records.first(), -1100000000), 1,
         QStringLiteral("its printers' records span more than 1000000000 seconds")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = dir.filePath(QStringLiteral("edited.pcap"));
        writeAll(input, c.pcap);
        const QString back = dir.filePath(QStringLiteral("back.jsonl"));
        QFile::remove(back);
        const KvxctlRun converted = kvxctl({QStringLiteral("capture-convert"), input, back});
        EXPECT_EQ(converted.exitCode, c.exitCode) << converted.err.toStdString();
        EXPECT_TRUE(converted.err.contains(c.said)) << converted.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_FALSE(QFile::exists(back));
            continue;
        }
        QString error;
        EXPECT_TRUE(readCaptureFile(back, &error).has_value()) << error.toStdString();
        const KvxctlRun replayed = kvxctl(QStringList{QStringLiteral("--simulate=replay:") + back} + kQX10Update);
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
        EXPECT_EQ(resultLines(replayed.out).toStdString(), resultLines(recorded.out).toStdString());
    }
}
