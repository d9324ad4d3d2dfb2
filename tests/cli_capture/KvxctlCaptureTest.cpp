// kvxctl --record and --simulate=replay:FILE, in process: what is recorded on the simulated bus plays
// back to the same result, and a capture that differs from what the program sends stops the replay at
// the first differing frame.

#include "CaptureTestSupport.h"
#include "support/KvxctlInProcess.h"
#include "support/LogCapture.h"

#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/CaptureWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {



// The lines of a capture as JSON objects (the header first).
QList<QJsonObject> captureLines(const QString &path)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : readAll(path).split('\n')) {
        // The split leaves an empty piece after a trailing newline; skipping it keeps that piece
        // from becoming an empty object in the list. A line that is not JSON still yields an empty
        // object rather than being dropped.
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

// Each test gets a fresh temporary directory for its captures. `recorded` keeps the run that
// recordUpdate made, so a test can compare a replay's output against it.
class KvxctlCapture : public ::testing::Test {
protected:
    // Every file a test writes goes under the temporary directory and disappears with the fixture.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Records an update of an emulated QX10 from QX10_0100 and checks that it succeeded.
    QString recordUpdate()
    {
        const QString capture = path("update.jsonl");
        // The recorded run is kept in the fixture, not only returned, because the callers compare
        // replays against its output.
        recorded = kvxctl(QStringList{QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--record"), capture}
                          + kQX10Update);
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the enclosing function, so
        // they only compile in functions returning void, and this one returns the path.
        EXPECT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();
        return capture;
    }

    // QTemporaryDir removes the directory and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    KvxctlRun recorded;
};

}  // namespace

TEST_F(KvxctlCapture, ARecordedUpdateThroughBothRestartsReplaysToTheSameResult)
{
    const QString capture = recordUpdate();

    const QList<QJsonObject> lines = captureLines(capture);
    // More than ten lines means the header, at least one arrival and a body of transfers.
    ASSERT_GT(lines.size(), 10);
    const QJsonObject header = lines.first();
    EXPECT_EQ(header.value(QStringLiteral("format")).toString(), QStringLiteral("kvx-usb-capture"));
    EXPECT_EQ(header.value(QStringLiteral("version")).toInt(), 1);
    EXPECT_EQ(header.value(QStringLiteral("program")).toString(), QStringLiteral("KVX Printer Utility"));
    EXPECT_FALSE(header.value(QStringLiteral("programVersion")).toString().isEmpty());
    EXPECT_EQ(header.value(QStringLiteral("models")).toArray(), QJsonArray{QStringLiteral("QX10")});
    // The printer arrived, left for the loader, came back, left after the image and came back again.
    QStringList comings;
    for (const QJsonObject &line : lines) {
        const QString event = line.value(QStringLiteral("event")).toString();
        if (event == QLatin1String("arrival") || event == QLatin1String("departure"))
            comings << event;
    }
    EXPECT_EQ(comings, (QStringList{"arrival", "departure", "arrival", "departure", "arrival"}));
    // This takes the second line as the first arrival, so it assumes no transfer is written before
    // the first arrival; the comings check above only orders arrivals against departures.
    const QJsonObject arrival = lines.at(1);
    EXPECT_EQ(arrival.value(QStringLiteral("idVendor")).toString(), QStringLiteral("4b58"));
    EXPECT_EQ(arrival.value(QStringLiteral("idProduct")).toString(), QStringLiteral("0010"));
    // Class 7 is the USB printer interface class. The vendor and product ids are compared as four
    // lowercase hex digits, as the capture writes them.
    EXPECT_EQ(arrival.value(QStringLiteral("interfaces")).toArray().at(0).toObject().value(QStringLiteral("class")).toInt(), 7);

    // Replay of the same capture at its default pace. Only the result lines are compared, and the
    // firmware message proves the update really went from QX10_0100 to QX10_0130.
    const KvxctlRun fast = kvxctl(QStringList{QStringLiteral("--simulate=replay:") + capture} + kQX10Update);
    EXPECT_EQ(fast.exitCode, 0) << fast.err.toStdString();
    EXPECT_EQ(resultLines(fast.out), resultLines(recorded.out));
    EXPECT_TRUE(fast.out.contains(QStringLiteral("Firmware version updated from QX10_0100 to QX10_0130")))
        << fast.out.toStdString();

    // The same capture with ":realtime" added after the file name must reach the same result lines
    // as the replay above.
    const KvxctlRun realtime = kvxctl(QStringList{QStringLiteral("--simulate=replay:") + capture + QStringLiteral(":realtime")}
                                      + kQX10Update);
    EXPECT_EQ(realtime.exitCode, 0) << realtime.err.toStdString();
    EXPECT_EQ(resultLines(realtime.out), resultLines(recorded.out));
}

TEST_F(KvxctlCapture, ListJsonIsTheSameRecordedAndReplayed)
{
    // Two printers, one of which fails its device ID request (the utility makes one up).
    const QString setup = QStringLiteral("--simulate=QX30:serial=S1:iserial=1:usbserial=U1,QX30:deviceid=none:status=01200");
    const QString capture = path("list.jsonl");
    // The same listing run plainly, while recording, and from the recording. Each output must be
    // byte-for-byte the same, not merely equal after filtering.
    const KvxctlRun plain = kvxctl({setup, QStringLiteral("list"), QStringLiteral("--json")});
    const KvxctlRun recording = kvxctl({setup, QStringLiteral("--record"), capture, QStringLiteral("list"), QStringLiteral("--json")});
    const KvxctlRun replayed = kvxctl({QStringLiteral("--simulate=replay:") + capture, QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(recording.exitCode, 0) << recording.err.toStdString();
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err.toStdString();
    // Both printers must be listed, so the made-up device ID of the second one is part of what is
    // compared.
    EXPECT_EQ(QJsonDocument::fromJson(plain.out.toUtf8()).array().size(), 2);
    // Being recorded changes nothing the program sees, and the replay shows the printers as they were.
    EXPECT_EQ(recording.out, plain.out);
    EXPECT_EQ(replayed.out, plain.out);
}

TEST_F(KvxctlCapture, ACaptureThatDiffersStopsTheReplayAtTheFirstDifferingFrame)
{
    const QString capture = recordUpdate();
    QList<QByteArray> lines = readAll(capture).split('\n');
    // The update-mode command, with one byte of its command text changed.
    qsizetype changed = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Lines without "data" (the header, arrivals, departures, the empty last piece) give empty
        // bytes and never match. Only the first matching OUT transfer is changed.
        QJsonObject object = QJsonDocument::fromJson(lines[i]).object();
        QByteArray data = QByteArray::fromHex(object.value(QStringLiteral("data")).toString().toLatin1());
        if (object.value(QStringLiteral("dir")).toString() == QLatin1String("out") && data.contains("FW_UPDFLASH_REWRITE")) {
            // Byte 5, counted from 0, is overwritten with 'X'. The report below must show 0x58
            // there in the recorded frame and the program's own byte in the sent one.
            data[5] = 'X';
            object.insert(QStringLiteral("data"), QString::fromLatin1(data.toHex()));
            // Compact keeps the object on one line. Indented output would spread it over several
            // lines and shift the line numbers the report counts.
            lines[i] = QJsonDocument(object).toJson(QJsonDocument::Compact);
            changed = i + 1;
            break;
        }
    }
    ASSERT_GT(changed, 0);
    const QString tampered = path("tampered.jsonl");
    // Joining with '\n' puts back the newlines the split removed, including a trailing one kept as
    // an empty last piece.
    writeAll(tampered, lines.join('\n'));

    // Set up before the run so the mismatch report, which is logged while kvxctl runs in process,
    // can be read from the log afterwards.
    LogCapture log(LogCapture::Quiet);
    const KvxctlRun run = kvxctl(QStringList{QStringLiteral("--simulate=replay:") + tampered} + kQX10Update);
    EXPECT_EQ(run.exitCode, 1);
    // The report is the log's (on stderr when kvxctl runs as a program), one line each.
    const QString report = log.lines().join(QLatin1Char('\n'));
    // The line is the one holding the tampered frame, which is the first frame that differs; the
    // replay must not stop earlier.
    EXPECT_TRUE(report.contains(QStringLiteral("USB replay stopped at line %1 of the capture").arg(changed))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("recorded: bulk OUT 01, 32 bytes: 1b 50 46 57 5f 58 50 44"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("sent:     bulk OUT 01, 32 bytes: 1b 50 46 57 5f 55 50 44"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("the first difference is at byte 5"))) << report.toStdString();
    // The update gave up at once instead of waiting for a printer that will not answer again.
    EXPECT_TRUE(run.err.contains(QStringLiteral("stopped; the update was left at stage 2 of 3"))) << run.err.toStdString();
}

TEST_F(KvxctlCapture, AProgramThatSendsMoreThanWasRecordedStopsTheReplay)
{
    // A capture of a listing holds no update: the update's first command is not in it.
    const QString capture = path("list.jsonl");
    // The capture holds only a QX10 listing, with no update-mode command. Replaying an update
    // against it runs past its end.
    ASSERT_EQ(kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"), QStringLiteral("QX10"),
                      QStringLiteral("--record"), capture, QStringLiteral("list")})
                  .exitCode,
              0);
    LogCapture log(LogCapture::Quiet);
    const KvxctlRun run = kvxctl(QStringList{QStringLiteral("--simulate=replay:") + capture} + kQX10Update);
    EXPECT_EQ(run.exitCode, 1);
    const QString report = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("a request the capture does not have (it ends before this request)")))
        << report.toStdString();
    // The frame reported is the program's first request beyond the capture, shown as sent.
    EXPECT_TRUE(report.contains(QStringLiteral("sent:     bulk OUT 01, 32 bytes: 1b 50 53 54 41 54 55 53"))) << report.toStdString();
}

TEST_F(KvxctlCapture, CapturesThatCannotBeReplayedAreRefusedWithTheLine)
{
    // A valid header and a valid arrival. Each case below builds on them so that exactly one thing
    // is wrong and the error names the line that holds it.
    const QByteArray header =
        R"({"format":"kvx-usb-capture","version":1,"program":"KVX Printer Utility","programVersion":"1","models":["QX30"]})";
    const QByteArray arrival =
        R"({"t":0,"event":"arrival","device":1,"location":"14100000","idVendor":"4b58","idProduct":"0030","bcdDevice":"0100","configuration":1,"iManufacturer":1,"iProduct":2,"iSerialNumber":0,"interfaces":[]})";
    struct Case {
        const char *name;
        QByteArray content;
        QString expected;
    };
    const Case cases[] = {
        {"not JSON", header + "\n{\"t\":0,\"event\":", QStringLiteral("line 2: not JSON")},
        {"another format", R"({"format":"pcap"})", QStringLiteral("line 1: the first line does not name the format")},
        {"a newer version", R"({"format":"kvx-usb-capture","version":2,"program":"","programVersion":"","models":[]})",
         QStringLiteral("line 1: format version 2 is not one this program reads")},
        {"a string where a number goes", header + "\n" + R"({"t":"soon","event":"departure","device":1})",
         QStringLiteral("line 2: \"t\" must be a number")},
        {"bytes that are not hex", header + "\n" + arrival + "\n"
             + R"({"t":1,"event":"transfer","device":1,"type":"bulk","endpoint":"01","dir":"out","data":"zz","result":0,"ms":0})",
         QStringLiteral("line 3: \"data\" must be hex digits")},
        {"a reply longer than asked for", header + "\n" + arrival + "\n"
             + R"({"t":1,"event":"transfer","device":1,"type":"bulk","endpoint":"81","dir":"in","length":1,"data":"0102","result":0,"ms":0})",
         QStringLiteral("line 3: \"data\" is longer than \"length\"")},
        {"a transfer of no arrival", header + "\n"
             + R"({"t":1,"event":"transfer","device":7,"type":"bulk","endpoint":"01","dir":"out","data":"00","result":0,"ms":0})",
         QStringLiteral("line 2: device 7 was never announced by an arrival")},
        {"no printer", header, QStringLiteral("the capture holds no printer")},
        {"a line beyond the bound", header + "\n" + QByteArray(kCaptureMaxLineBytes + 1, ' '),
         QStringLiteral("line 2: longer than")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString capture = path("hostile.jsonl");
        // Every case reuses one file; writeAll truncates it, so nothing from an earlier case is
        // left over.
        writeAll(capture, c.content);
        const KvxctlRun run = kvxctl({QStringLiteral("--simulate=replay:") + capture, QStringLiteral("list")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("cannot replay the capture"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
    }

    // A missing file is reported with its name and exit code 1, like a malformed capture.
    const KvxctlRun missing = kvxctl({QStringLiteral("--simulate=replay:") + path("none.jsonl"), QStringLiteral("list")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("none.jsonl: no such file"))) << missing.err.toStdString();
}

TEST_F(KvxctlCapture, RecordAndReplayOptionsAreCheckedBeforeAnythingStarts)
{
    struct Case {
        QStringList arguments;
        QString expected;
        int exitCode;
    };
    // Usage errors exit with 2. The unwritable capture parses fine and fails only when the file is
    // opened, so it exits with 1.
    const Case cases[] = {
        {{QStringLiteral("--record")}, QStringLiteral("--record needs a value"), 2},
        {{QStringLiteral("--record="), QStringLiteral("list")}, QStringLiteral("--record needs a file name"), 2},
        {{QStringLiteral("--simulate=replay:"), QStringLiteral("list")}, QStringLiteral("replay: needs the capture file"), 2},
        {{QStringLiteral("--simulate=replay:x.jsonl"), QStringLiteral("--sim-trace"), QStringLiteral("t"), QStringLiteral("list")},
         QStringLiteral("--sim-trace is for emulated printers, not a replay"), 2},
        {{QStringLiteral("--simulate"), QStringLiteral("--record"), QStringLiteral("/nonexistent-dir/c.jsonl"), QStringLiteral("list")},
         QStringLiteral("cannot write the capture /nonexistent-dir/c.jsonl"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const KvxctlRun run = kvxctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
    }
}

// The note that remembers the last capture for the support report takes the place of a link planted
// at its name; the file the link led to keeps what it held.
TEST_F(KvxctlCapture, TheLastCaptureNoteReplacesALinkAtItsPlace)
{
    // The note is at the program's own location, outside the temporary directory, so the test
    // clears it before and after.
    const QString note = CaptureWriter::lastCaptureNotePath();
    QDir().mkpath(QFileInfo(note).path());
    // A leftover note would make QFile::link fail, because link does not replace an existing file.
    QFile::remove(note);
    const QString elsewhere = path("elsewhere");
    writeAll(elsewhere, "someone else's\n");
    ASSERT_TRUE(QFile::link(elsewhere, note));

    const QString capture = path("list.jsonl");
    // Recording a capture is what rewrites the note.
    ASSERT_EQ(kvxctl({QStringLiteral("--simulate"), QStringLiteral("--record"), capture, QStringLiteral("list")}).exitCode, 0);

    // The file the link pointed to must keep its content: the note was not written through the
    // link.
    EXPECT_EQ(readAll(elsewhere), QByteArray("someone else's\n"));
    EXPECT_FALSE(QFileInfo(note).isSymLink());
    // The note holds the capture's path followed by one newline, and lastCapturePath reads that
    // same path back.
    EXPECT_EQ(readAll(note), capture.toUtf8() + '\n');
    EXPECT_EQ(CaptureWriter::lastCapturePath(), capture);
    // The note must be readable by neither the group nor others.
    EXPECT_EQ(QFileInfo(note).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // The note is outside the temporary directory, so it would outlast the test unless removed
    // here.
    QFile::remove(note);
}
