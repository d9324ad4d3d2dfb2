// kvxctl run in process: list, decode-device-id, the options and the exit codes.

#include "support/KvxctlInProcess.h"
#include "KvxctlOptions.h"
#include "KvxctlOutput.h"

#include "printers/device/UsbPrinter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Plain --simulate gives the two emulated printers this test expects, both of model QX30.
TEST(KvxctlListTest, ListShowsBothDemoPrintersInAlignedColumns)
{
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("list")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, leaving the header and one
    // line per printer.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("#  KEY")));
    // The STATUS offset in the header is the reference every row is checked against.
    const qsizetype statusColumn = lines.at(0).indexOf(QLatin1String("STATUS"));
    for (int i = 1; i < 3; ++i) {
        // Rows are numbered from 0, so row i starts with i - 1: 0 for the first printer, 1 for the
        // second, each followed by two spaces and a key beginning 4B580030.
        EXPECT_TRUE(lines.at(i).startsWith(QString::number(i - 1) + QStringLiteral("  4B580030"))) << lines.at(i).toStdString();
        EXPECT_TRUE(lines.at(i).contains(QLatin1String("KVX")));
        EXPECT_TRUE(lines.at(i).contains(QLatin1String("QX30")));
        // Columns line up: the status column starts at the same place in every row.
        EXPECT_NE(lines.at(i).at(statusColumn - 1), QLatin1Char('x'));
        // Columns are separated by at least two spaces, so two cells before the header's STATUS
        // offset each row must hold a space, which holds only if the rows are padded like the
        // header.
        EXPECT_EQ(lines.at(i).at(statusColumn - 2), QLatin1Char(' '));
    }
    // The in-process run must release every UsbPrinter it created before it returns.
    EXPECT_EQ(UsbPrinter::liveObjectCount(), 0);
}

TEST(KvxctlListTest, ListJsonHasEveryDocumentedKey)
{
    // --json given after the command is still read as an option.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    ASSERT_TRUE(document.isArray());
    const QJsonArray printers = document.array();
    ASSERT_EQ(printers.size(), 2);
    for (const QJsonValue &value : printers) {
        const QJsonObject printer = value.toObject();
        // The printer's properties, and whether an update of it was cut off (and at which stage).
        EXPECT_EQ(printer.keys().size(), printerJsonKeys().size() + 2);
        for (const QString &key : printerJsonKeys())
            EXPECT_TRUE(printer.contains(key)) << key.toStdString();
        // toBool(true) defaults to true, so a missing key fails this check just as a true value
        // would.
        EXPECT_FALSE(printer.value(QStringLiteral("updateInterrupted")).toBool(true));
        EXPECT_TRUE(printer.value(QStringLiteral("interruptedStage")).isNull());
        EXPECT_EQ(printer.value(QStringLiteral("manufacturer")).toString(), QStringLiteral("KVX"));
        EXPECT_EQ(printer.value(QStringLiteral("model")).toString(), QStringLiteral("QX30"));
        // Vendor and product IDs come as decimal strings, not JSON numbers.
        EXPECT_EQ(printer.value(QStringLiteral("idVendor")).toString(), QStringLiteral("19288"));
        EXPECT_EQ(printer.value(QStringLiteral("idProduct")).toString(), QStringLiteral("48"));
        // The test checks only the type of isOwned, not its value.
        EXPECT_TRUE(printer.value(QStringLiteral("isOwned")).isBool());
        EXPECT_FALSE(printer.value(QStringLiteral("updateInProgress")).toBool(true));
        // The emulated printers report no USB serial number by default: absent, not empty.
        EXPECT_TRUE(printer.value(QStringLiteral("serialNumberUSB")).isNull());
    }
    // Two printers of the same model still get distinct keys.
    EXPECT_NE(printers.at(0).toObject().value(QStringLiteral("keyUSBdevice")),
              printers.at(1).toObject().value(QStringLiteral("keyUSBdevice")));
}

TEST(KvxctlListTest, ListWithoutPrintersOfTheFamily)
{
    // A setup whose printers are all of another vendor: the listing is empty and the run still
    // succeeds.
    KvxctlRun run = kvxctl({QStringLiteral("--simulate=OTHER"), QStringLiteral("list")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("No printers found.\n"));
    // With --json the empty listing is an empty array, not the text message.
    run = kvxctl({QStringLiteral("--simulate=OTHER"), QStringLiteral("--json"), QStringLiteral("list")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).array().size(), 0);
}

// Printers of the family on the simulated bus that this run does not drive: the listing says why it
// is empty and how to drive them; a printer of another vendor needs no such word.
TEST(KvxctlListTest, ListWithOnlyModelsThisRunDoesNotDriveSaysHowToDriveThem)
{
    KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10,QX20,QX10,OTHER"), QStringLiteral("list")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("No printers found.\n"));
    // QX10 appears twice in the setup but once in the message, in the order first seen; the OTHER
    // printer is not named.
    EXPECT_EQ(run.err, QStringLiteral("kvxctl: the simulated QX10, QX20 printers are not listed: this run drives only "
                                      "QX30. Name the models to drive with --models, e.g. --models QX10,QX20\n"));
    run = kvxctl({QStringLiteral("--simulate=OTHER"), QStringLiteral("list")});
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(KvxctlListTest, DriveAnotherModelForOneRun)
{
    // --models QX10 makes this run drive QX10 alone, so the simulated QX30 drops out of the
    // listing.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10,QX30"), QStringLiteral("--models"), QStringLiteral("QX10"),
                            QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray printers = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(printers.size(), 1);
    EXPECT_EQ(printers.at(0).toObject().value(QStringLiteral("model")).toString(), QStringLiteral("QX10"));
    // The run's choice ends with the run.
    const KvxctlRun next = kvxctl({QStringLiteral("--simulate=QX10,QX30"), QStringLiteral("list"), QStringLiteral("--json")});
    // Without --models the next run drives QX30 again, so its first entry is the QX30.
    EXPECT_EQ(QJsonDocument::fromJson(next.out.toUtf8()).array().at(0).toObject().value(QStringLiteral("model")).toString(),
              QStringLiteral("QX30"));
}

TEST(KvxctlListTest, DecodeDeviceId)
{
    // Only MFG, MDL and SERN show up in the fields checked below; MDL holds a space.
    const QString id = QStringLiteral("MFG:Acme;MDL:Photo 1;CMD:X;SERN:1234;");
    KvxctlRun run = kvxctl({QStringLiteral("decode-device-id"), id, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject decoded = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(decoded.value(QStringLiteral("manufacturer")).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(decoded.value(QStringLiteral("model")).toString(), QStringLiteral("Photo 1"));
    // The description joins manufacturer and model with one space.
    EXPECT_EQ(decoded.value(QStringLiteral("description")).toString(), QStringLiteral("Acme Photo 1"));
    // The uri's scheme has its spaces percent-encoded, as does the model's space in the path; SERN
    // becomes the serial query.
    EXPECT_EQ(decoded.value(QStringLiteral("uri")).toString(),
              QStringLiteral("KVX%20Printer%20Utility://Acme/Photo%201?serial=1234"));

    // A device ID with only a model: the manufacturer falls back to Unknown and printf-style text
    // passes through literally.
    run = kvxctl({QStringLiteral("decode-device-id"), QStringLiteral("MDL:%s%n;")});
    ASSERT_EQ(run.exitCode, 0);
    // Text output pads each label to one width; in the uri each % becomes %25, and with no SERN
    // the query is location=(null).
    EXPECT_EQ(run.out, QStringLiteral("manufacturer: Unknown\n"
                                      "model:        %s%n\n"
                                      "description:  Unknown %s%n\n"
                                      "uri:          KVX%20Printer%20Utility://Unknown/%25s%25n?location=(null)\n"));

    // Control characters in the fields are shown, not sent to the terminal; JSON keeps the true text.
    const QString hostile = QStringLiteral("MFG:\x1b[31mX;MDL:\r\nY;");
    run = kvxctl({QStringLiteral("decode-device-id"), hostile});
    ASSERT_EQ(run.exitCode, 0);
    // Compares everything up to the end of the model line: the ESC and the CR LF are written as
    // \x1B and \x0D\x0A.
    EXPECT_EQ(run.out.left(run.out.indexOf(QLatin1Char('\n'), run.out.indexOf(QLatin1String("model:")))),
              QStringLiteral("manufacturer: \\x1B[31mX\n"
                             "model:        \\x0D\\x0AY"));
    EXPECT_FALSE(run.out.contains(QChar(0x1b)));
    EXPECT_FALSE(run.out.contains(QLatin1Char('\r')));
    // Four newlines, one per output line: the escaped CR LF adds none.
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 4);
    run = kvxctl({QStringLiteral("decode-device-id"), hostile, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0);
    // JSON holds the raw CR LF, which the parser gives back unchanged.
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("model")).toString(),
              QStringLiteral("\r\nY"));
}

TEST(KvxctlListTest, UsageErrorsAndFailures)
{
    // Each case: the arguments, the exit code and a text that stderr must contain.
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Exit code 2 marks usage and setup errors; only the last case, a failure of the run itself,
    // exits 1.
    const Case cases[] = {
        {{}, 2, "usage: kvxctl"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command \"frobnicate\""},
        {{QStringLiteral("--bogus"), QStringLiteral("list")}, 2, "unknown option --bogus"},
        {{QStringLiteral("--timeout"), QStringLiteral("soon"), QStringLiteral("list")}, 2, "--timeout needs a positive number"},
        {{QStringLiteral("list"), QStringLiteral("--timeout")}, 2, "--timeout needs a value"},
        // Too large for a 64-bit count of milliseconds, or no number of seconds at all.
        {{QStringLiteral("--timeout=1e300"), QStringLiteral("--simulate"), QStringLiteral("list")}, 2,
         "--timeout needs a positive number"},
        {{QStringLiteral("--timeout=9300000000000000"), QStringLiteral("--simulate"), QStringLiteral("list")}, 2,
         "--timeout needs a positive number"},
        {{QStringLiteral("--timeout=inf"), QStringLiteral("--simulate"), QStringLiteral("list")}, 2,
         "--timeout needs a positive number"},
        {{QStringLiteral("--timeout=-1"), QStringLiteral("--simulate"), QStringLiteral("list")}, 2,
         "--timeout needs a positive number"},
        {{QStringLiteral("--sim-trace"), QStringLiteral("/tmp/x"), QStringLiteral("list")}, 2, "--sim-trace needs --simulate"},
        {{QStringLiteral("--models"), QStringLiteral("QX99"), QStringLiteral("--simulate"), QStringLiteral("list")}, 2,
         "unknown model \"QX99\""},
        {{QStringLiteral("--sim-trace="), QStringLiteral("--simulate"), QStringLiteral("list")}, 2,
         "--sim-trace needs a file name"},
        {{QStringLiteral("--models"), QStringLiteral(" , "), QStringLiteral("list")}, 2, "--models needs at least one model"},
        {{QStringLiteral("--firmware-dir="), QStringLiteral("list")}, 2, "--firmware-dir needs a directory"},
        {{QStringLiteral("--log-file="), QStringLiteral("list")}, 2, "--log-file needs a file name"},
        {{QStringLiteral("list"), QStringLiteral("--log-file")}, 2, "--log-file needs a value"},
        {{QStringLiteral("-vvv"), QStringLiteral("list")}, 2, "unknown option -vvv"},
        {{QStringLiteral("decode-device-id")}, 2, "decode-device-id needs one device ID"},
        // The status watch's interval: off, or from a fifth of a second to a day; only where it asks.
        {{QStringLiteral("--poll=0.1"), QStringLiteral("watch")}, 2, "--poll needs 0 (off) or a number of seconds"},
        {{QStringLiteral("--poll"), QStringLiteral("-1"), QStringLiteral("watch")}, 2, "--poll needs 0 (off)"},
        {{QStringLiteral("--poll=nan"), QStringLiteral("watch")}, 2, "not \"nan\""},
        {{QStringLiteral("--poll=86401"), QStringLiteral("metrics")}, 2, "from 0.2 to 86400"},
        {{QStringLiteral("watch"), QStringLiteral("--poll")}, 2, "--poll needs a value"},
        {{QStringLiteral("--poll=1"), QStringLiteral("list")}, 2, "--poll is only for watch and metrics"},
        {{QStringLiteral("list"), QStringLiteral("extra")}, 2, "list takes no arguments"},
        {{QStringLiteral("--simulate=QX99"), QStringLiteral("list")}, 2, "bad printer setup: printer 1: unknown model"},
        {{QStringLiteral("--simulate=[{"), QStringLiteral("version")}, 2, "bad printer setup: not valid JSON"},
        {{QStringLiteral("--simulate=QX10:mode=loader"), QStringLiteral("update-firmware"), QStringLiteral("--yes")}, 2,
         "bad value \"loader\" for mode"},
        {{QStringLiteral("--simulate"), QStringLiteral("update-firmware")}, 1, "needs --yes when not run at a terminal"},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE adds the arguments to each failure message raised in this loop.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const KvxctlRun run = kvxctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // No failure writes anything to stdout.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // --help succeeds and writes usage to stdout, unlike a call with no arguments, which writes it
    // to stderr and exits 2.
    const KvxctlRun help = kvxctl({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QLatin1String("usage: kvxctl")));
    const KvxctlRun version = kvxctl({QStringLiteral("version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QLatin1String("kvxctl ")));
}

TEST(KvxctlListTest, OptionsMayStandAnywhere)
{
    QString error;
    // --json before the command, --printer=1 after it, and -- ending option parsing so that --odd;
    // is kept as an argument.
    const auto options = parseKvxctlOptions({QStringLiteral("--json"), QStringLiteral("decode-device-id"),
                                             QStringLiteral("--printer=1"), QStringLiteral("--"), QStringLiteral("--odd;")},
                                            &error);
    ASSERT_TRUE(options.has_value()) << error.toStdString();
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->printer, QStringLiteral("1"));
    EXPECT_EQ(options->command, QStringLiteral("decode-device-id"));
    // Only what follows -- is an argument; --printer=1 was taken as an option wherever it stood.
    EXPECT_EQ(options->arguments, QStringList{QStringLiteral("--odd;")});
    // timeout(d) returns d when no --timeout was given.
    EXPECT_EQ(options->timeout(30), 30);

    const auto simulated = parseKvxctlOptions({QStringLiteral("--simulate=QX10:fw=1,QX30"), QStringLiteral("--timeout"),
                                               QStringLiteral("2.5"), QStringLiteral("list")},
                                              &error);
    ASSERT_TRUE(simulated.has_value());
    // --simulate=... sets simulate and keeps the text after = unchanged as simSetup.
    EXPECT_TRUE(simulated->simulate);
    EXPECT_EQ(simulated->simSetup, QStringLiteral("QX10:fw=1,QX30"));
    // --timeout also takes fractional seconds given as a separate argument.
    EXPECT_EQ(simulated->timeout(30), 2.5);
    EXPECT_EQ(simulated->verbosity, 0);

    // -v twice is -vv; the log file is shared with the window's options.
    const auto verbose = parseKvxctlOptions({QStringLiteral("-v"), QStringLiteral("list"), QStringLiteral("--verbose"),
                                             QStringLiteral("--log-file"), QStringLiteral("/tmp/k.log")},
                                            &error);
    ASSERT_TRUE(verbose.has_value()) << error.toStdString();
    // -v and --verbose each count once, whether before or after the command.
    EXPECT_EQ(verbose->verbosity, 2);
    // --log-file takes its value from the next argument.
    EXPECT_EQ(verbose->logFilePath, QStringLiteral("/tmp/k.log"));
    // -vv then -v would count three, yet verbosity stops at 2.
    EXPECT_EQ(parseKvxctlOptions({QStringLiteral("-vv"), QStringLiteral("-v"), QStringLiteral("list")}, &error)->verbosity, 2);
}

TEST(KvxctlListTest, SimTraceFileIsCreated)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("trace.jsonl"));
    // The trace file is created even for list.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate"), QStringLiteral("--sim-trace"), path, QStringLiteral("list")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    const KvxctlRun bad = kvxctl({QStringLiteral("--simulate"), QStringLiteral("--sim-trace"),
                            directory.filePath(QStringLiteral("missing/dir/trace.jsonl")), QStringLiteral("list")});
    // A trace path whose directories are missing fails the run with exit 1, not with a usage
    // error.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QLatin1String("cannot open the trace file")));
}

TEST(KvxctlListTest, TablesAlignAndTrimTheLastColumn)
{
    // Each column but the last is padded to its widest cell plus two spaces: "wide cell" is 9
    // wide, so A gets 10 spaces; the last column is never padded.
    EXPECT_EQ(formatTable({QStringLiteral("A"), QStringLiteral("LONGER"), QStringLiteral("Z")},
                          {{QStringLiteral("wide cell"), QStringLiteral("x"), QStringLiteral("end")}}),
              QStringLiteral("A          LONGER  Z\n"
                             "wide cell  x       end\n"));
    // Japanese takes two terminal cells a character: the columns still line up on the terminal.
    EXPECT_EQ(formatTable({QStringLiteral("モデル"), QStringLiteral("状態")},
                          {{QStringLiteral("QX10"), QStringLiteral("使用可能")}, {QStringLiteral("QX1000000"), QStringLiteral("x")}}),
              QStringLiteral("モデル     状態\n"
                             "QX10       使用可能\n"
                             "QX1000000  x\n"));
    const struct {
        QString text;
        qsizetype width;
    } widths[] = {{QString(), 0},          {QStringLiteral("QX10"), 4},
                  {QStringLiteral("状態"), 4}, {QStringLiteral("ｱ"), 1},  // halfwidth katakana: one cell
                  {QStringLiteral("e\u0301"), 1}};                     // a combining accent takes none
    // terminalWidth counts terminal cells, not QChars: fullwidth characters take two, halfwidth
    // ones one, combining marks none.
    for (const auto &c : widths)
        EXPECT_EQ(terminalWidth(c.text), c.width) << c.text.toStdString();
}

// A printer's text with C1 controls (CSI U+009B, NEL U+0085) in its model name reaches no output raw:
// text shows them as \x9B, JSON as \u escapes that give the exact value back, metrics labels as \x9B.
TEST(KvxctlListTest, ControlCharactersOfAPrinterNeverReachTheOutputRaw)
{
    // The model name as it should come back from JSON: raw CSI and NEL characters between plain
    // letters.
    const QString model = QStringLiteral("Q") + QChar(0x9B) + QStringLiteral("2J") + QChar(0x85) + QStringLiteral("X");
    const QString setup = QStringLiteral(R"(--simulate=[{"model":"QX30","deviceid":"MFG:KVX;MDL:Q\u009b2J\u0085X;CMD:x;",)"
                                         R"("location":"1c100000"}])");
    const struct {
        QStringList arguments;
        QString shown;
    } cases[] = {
        {{setup, QStringLiteral("list")}, QStringLiteral("Q\\x9B2J\\x85X")},
        {{setup, QStringLiteral("--json"), QStringLiteral("list")}, QStringLiteral("\"model\": \"Q\\u009b2J\\u0085X\"")},
        {{setup, QStringLiteral("metrics")}, QStringLiteral("model=\"Q\\\\x9B2J\\\\x85X\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const KvxctlRun run = kvxctl(c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.shown)) << run.out.toStdString();
        // Every character of stdout and stderr is checked against 0x7F to 0x9F, which covers DEL
        // and the C1 range.
        for (const QChar ch : run.out + run.err)
            ASSERT_FALSE(ch.unicode() >= 0x7F && ch.unicode() <= 0x9F) << run.out.toStdString();
    }
    const KvxctlRun json = kvxctl({setup, QStringLiteral("--json"), QStringLiteral("list")});
    // The JSON escapes decode to the exact model, C1 characters included.
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).array().at(0).toObject().value(QStringLiteral("model")).toString(),
              model);
}
