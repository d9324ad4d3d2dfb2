// kvxctl update-firmware run in process on an emulated QX10 with the demo package.

#include "support/KvxctlInProcess.h"
#include "support/MarkingTranslator.h"

#include "printers/update/KvxUpdateJournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs a whole update in process on a simulated QX10 with firmware QX10_0100 and the package
// kvxctl finds by itself. It passes when the exit code is 0, each of the three stage lines shows
// on stdout, and the result names both the old version and QX10_0130.
TEST(KvxctlUpdateFirmware, CompletesThroughBothRestarts)
{
    // kvxctl() runs the program inside the test and returns a KvxctlRun holding the exit code and
    // the collected stdout and stderr. --yes is needed because an in-process run has no terminal
    // to confirm at, as the test at 156 shows.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 1: entering update mode"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 2: uploading firmware"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 3: updating color tables"))) << run.out.toStdString();
    // The two result lines are checked as one string, so they must come next to each other, in
    // this order, each ending in a newline.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Firmware update was successful!\n"
                                                "Firmware version updated from QX10_0100 to QX10_0130\n")))
        << run.out.toStdString();
}

// Builds a package that is damaged in only one file. The .cwd files are copied unchanged from the
// demo package, while the image QX10_0130.fw gets text that is not an S-record image.
TEST(KvxctlUpdateFirmware, CorruptPackageFailsWithTheFileCorruptionTexts)
{
    QTemporaryDir dir;
    const QDir demo(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    // Only the *.cwd files are copied. The temporary directory starts empty, so no copy meets an
    // existing file, and the image is written below instead of copied.
    for (const QString &name : demo.entryList({QStringLiteral("*.cwd")}, QDir::Files))
        QFile::copy(demo.filePath(name), dir.filePath(name));
    QFile image(dir.filePath(QStringLiteral("QX10_0130.fw")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("S0 not an S-record image\r\n");
    image.close();
    // --firmware-dir= makes kvxctl read the package from the temporary directory instead of from
    // its usual place.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("--firmware-dir=") + dir.path(),
                                  QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // The file corruption text is expected on stdout, not stderr. Both streams are printed on
    // failure so the other one can be seen.
    EXPECT_TRUE(run.out.contains(QStringLiteral("-- File corruption --\n\nThere is a problem with the firmware files.\n"
                                                "Contact customer support.\n")))
        << "out: " << run.out.toStdString() << "\nerr: " << run.err.toStdString();
}

// With neither a terminal nor --yes, the command stops with exit code 1 and says on stderr that it
// needs --yes.
TEST(KvxctlUpdateFirmware, WithoutTerminalOrYesSendsNothing)
{
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10"), QStringLiteral("--models"), QStringLiteral("QX10"),
                                  QStringLiteral("update-firmware")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("needs --yes"))) << run.err.toStdString();
}

// mode=update makes the simulated printer appear inside its update mode. Three separate runs with
// the same setup then check the JSON listing, the table listing, and a plain update-firmware that
// must refuse and point to --resume.
TEST(KvxctlUpdateFirmware, AnInterruptedUpdateIsListedAndPlainUpdateRefersToResume)
{
    const QStringList setup = {QStringLiteral("--simulate=QX10:mode=update"), QStringLiteral("--models"),
                               QStringLiteral("QX10")};
    const KvxctlRun list = kvxctl(setup + QStringList{QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    // list --json prints one JSON array of printers. Exactly one is expected here, because only
    // the QX10 model is simulated.
    const QJsonArray printers = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(printers.size(), 1) << list.out.toStdString();
    EXPECT_EQ(printers.at(0).toObject().value(QStringLiteral("updateInterrupted")), QJsonValue(true));
    // The stage is compared as a JSON number, so a string "2" would not match.
    EXPECT_EQ(printers.at(0).toObject().value(QStringLiteral("interruptedStage")), QJsonValue(2));

    const KvxctlRun table = kvxctl(setup + QStringList{QStringLiteral("list")});
    EXPECT_TRUE(table.out.contains(QStringLiteral("interrupted at stage 2 of 3"))) << table.out.toStdString();

    // Without --resume the update is refused with exit code 1, even though --yes is given.
    const KvxctlRun update = kvxctl(setup + QStringList{QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_TRUE(update.err.contains(QStringLiteral("Update interrupted at stage 2 of 3 for this printer: run "
                                                   "update-firmware --resume")))
        << update.err.toStdString();
}

// A resume on a printer found in its update mode carries on from stage 2. Stdout must begin with
// the interruption line, then show stages 2 and 3 and the success text; stage 1 is not checked.
TEST(KvxctlUpdateFirmware, ResumeRecoversAPrinterFoundInItsUpdateMode)
{
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:mode=update"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("update-firmware"), QStringLiteral("--resume"),
                                  QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Update interrupted at stage 2 of 3\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 2: uploading firmware"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 3: updating color tables"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Firmware update was successful!\n"))) << run.out.toStdString();
}

// A QX30 has no package, so a resume must stop before sending anything. --sim-trace makes the
// simulator write each frame it receives to the trace file, which is then searched for the update
// and color-table commands.
TEST(KvxctlUpdateFirmware, ResumeWithoutAPackageSaysSoAndSendsNothing)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.jsonl"));
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX30:status=FU00001"), QStringLiteral("--sim-trace"), trace,
                                  QStringLiteral("update-firmware"), QStringLiteral("--resume"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no firmware package for the model QX30"))) << run.err.toStdString();
    QFile frames(trace);
    // If the trace file was never created, sent stays empty and both checks below pass.
    const QByteArray sent = frames.open(QIODevice::ReadOnly) ? frames.readAll() : QByteArray();
    EXPECT_FALSE(sent.contains("FW_UPD")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("TBL_WT") || sent.contains("TBL_CL")) << sent.toStdString();
}

// Raises real signals from inside kvxctl's own output callbacks, so each signal lands at an exact
// point in the update. One signal must cancel while nothing has been sent. Once the printer was
// told to enter update mode, the first signal only warns and a second one stops the update and
// leaves a journal entry.
TEST(KvxctlUpdateFirmware, ASignalStopsAWaitButOnlyWarnsOnceThePrinterWasTold)
{
    struct Case {
        const char *name;
        const char *setup;
        // Matched against everything written to stdout so far, not against one piece at a time.
        QString raiseAt;        // the progress line after which the first signal comes
        int signalCount;        // how many the case sends
        QString told;           // what kvxctl says at the end
        // Compared with the stage of the QX10 entry found in the journal after the run. An empty
        // QString means no such entry may exist.
        QString journalStage;   // the journal entry left behind (empty: none)
    };
    const Case cases[] = {
        // The printer prints: the update waits for Idle with nothing sent, and one signal ends it.
        {"before anything was sent", "QX10:status=00001", QStringLiteral("waiting for Idle"), 1,
         QStringLiteral("cancelled; nothing was sent"), QString()},
        // The printer was told to enter its update mode and takes a minute to come back: the first
        // signal only warns, the second leaves the update for a resume.
        {"after the update-mode command", "QX10:restart_ms=60000", QStringLiteral("waiting for the loader"), 2,
         QStringLiteral("stopped; the update was left at stage 2 of 3 (waiting for the loader)"),
         QStringLiteral("waiting-for-loader")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The text buffers sit in shared_ptrs captured by value, while raised and the case are
        // captured by reference. The callbacks therefore update the same counter that the checks
        // read after runKvxctl returns.
        auto out = std::make_shared<QString>();
        auto err = std::make_shared<QString>();
        int raised = 0;
        KvxctlIO io;
        // Each piece of stdout is appended. The first time the collected text holds raiseAt,
        // SIGINT is raised in this process. The raised == 0 guard keeps it to a single SIGINT
        // however many lines follow.
        io.out = [&, out](const QString &text) {
            *out += text;
            if (raised == 0 && out->contains(c.raiseAt)) {
                ++raised;
                std::raise(SIGINT);
            }
        };
        io.err = [&, err](const QString &text) {
            *err += text;
            // The second signal is sent only in the two-signal case, only after the first one, and
            // only once stderr shows the warning that the update goes on. It is SIGTERM, so both
            // signals are taken as stop requests.
            if (raised == 1 && c.signalCount == 2 && err->contains(QStringLiteral("the firmware update goes on"))) {
                ++raised;
                std::raise(SIGTERM);
            }
        };
        // The 120 s timeout is longer than the 60 000 ms restart that the second case simulates,
        // so the loader wait is still running when the signals come.
        const int exitCode = runKvxctl({QStringLiteral("--simulate=") + QLatin1String(c.setup), QStringLiteral("--models"),
                                        QStringLiteral("QX10"), QStringLiteral("update-firmware"), QStringLiteral("--yes"),
                                        QStringLiteral("--timeout"), QStringLiteral("120")},
                                       io);
        // raised reaching signalCount shows that every planned signal was actually sent: each one
        // needed its progress line or warning to appear first.
        EXPECT_EQ(raised, c.signalCount) << err->toStdString();
        EXPECT_EQ(exitCode, 1);
        // The "send the signal again" prompt must show only in the case where the first signal
        // came after the printer was told something.
        EXPECT_EQ(err->contains(QStringLiteral("Send the signal again")), c.signalCount == 2) << err->toStdString();
        EXPECT_TRUE(err->contains(c.told)) << err->toStdString();
        // Every journal entry is removed whatever its model, so the next case and later tests
        // start from an empty journal. If several QX10 entries existed, the last one's stage is
        // the one compared.
        QString left;
        for (const KvxUpdateJournalEntry &entry : KvxUpdateJournal().entries()) {
            if (entry.model == QLatin1String("QX10"))
                left = entry.stage;
            KvxUpdateJournal().remove(entry.keyUSBdevice);
        }
        EXPECT_EQ(left, c.journalStage);
    }
}

namespace {

// Returns the keyUSBdevice of the single printer listed by list --json for the given setup. It
// returns an empty string when the output holds no printer or more than one, which is why callers
// assert that the key is non-empty.
QString keyOfTheOnlyPrinter(const QStringList &setup)
{
    const KvxctlRun list = kvxctl(setup + QStringList{QStringLiteral("list"), QStringLiteral("--json")});
    const QJsonArray printers = QJsonDocument::fromJson(list.out.toUtf8()).array();
    return printers.size() == 1 ? printers.at(0).toObject().value(QStringLiteral("keyUSBdevice")).toString() : QString();
}

// The journal entry of an update of printer QX10-AAAAAA (0100 to 0130) that stopped in its third
// stage on the USB key.
KvxUpdateJournalEntry interruptedUpdateOfAnotherPrinter(const QString &key)
{
    // Fills in the journal entry described above for the given key, with stage
    // writing-color-tables at step 3 and the versions QX10_0100 to QX10_0130.
    KvxUpdateJournalEntry entry;
    entry.keyUSBdevice = key;
    entry.model = QStringLiteral("QX10");
    entry.printerSerialNumber = QStringLiteral("QX10-AAAAAA");
    entry.stage = QStringLiteral("writing-color-tables");
    entry.step = 3;
    entry.packageVersion = QStringLiteral("QX10_0130");
    entry.previousFirmwareVersion = QStringLiteral("QX10_0100");
    return entry;
}

}  // namespace

// The journal names QX10-AAAAAA, but the simulated printer on that key reports QX10-BBBBBB with
// firmware QX10_0120. A resume must refuse with exit code 1, send no update or table command, and
// leave the journal entry as it was.
TEST(KvxctlUpdateFirmware, AResumeForAnotherPrinterOnThePortIsRefusedAndTouchesNothing)
{
    // The journal names a QX10 with serial QX10-AAAAAA at the color tables; another QX10, running
    // something else, now sits on that port.
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.jsonl"));
    const QStringList setup = {QStringLiteral("--simulate=QX10:serial=QX10-BBBBBB:fw=QX10_0120"), QStringLiteral("--models"),
                               QStringLiteral("QX10")};
    // The key is taken from a list run made before the entry is written, so that run does not yet
    // see any interrupted update.
    const KvxUpdateJournalEntry entry = interruptedUpdateOfAnotherPrinter(keyOfTheOnlyPrinter(setup));
    ASSERT_FALSE(entry.keyUSBdevice.isEmpty());
    ASSERT_TRUE(KvxUpdateJournal().write(entry));

    const KvxctlRun run = kvxctl(setup + QStringList{QStringLiteral("--sim-trace"), trace, QStringLiteral("update-firmware"),
                                                     QStringLiteral("--resume"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 1);
    // The refusal must name both printers by model and serial number, in that order.
    EXPECT_TRUE(run.err.contains(QStringLiteral("the interrupted update was for another printer (QX10, serial number "
                                                "QX10-AAAAAA); this one is QX10, serial number QX10-BBBBBB")))
        << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("successful")));
    QFile frames(trace);
    const QByteArray sent = frames.open(QIODevice::ReadOnly) ? frames.readAll() : QByteArray();
    EXPECT_FALSE(sent.contains("FW_UPD") || sent.contains("TBL_WT") || sent.contains("TBL_CL")) << sent.toStdString();
    // The entry must still exist with the other printer's serial number, which shows the refusal
    // neither removed nor rewrote it.
    const auto kept = KvxUpdateJournal().entryForKey(entry.keyUSBdevice);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->printerSerialNumber, QStringLiteral("QX10-AAAAAA"));
    // Cleanup so later tests see no interrupted update. It is skipped if the ASSERT at 318 fails.
    KvxUpdateJournal().remove(entry.keyUSBdevice);
}

// Runs --if-needed --json against four firmware and color-table states. It checks the result word,
// the firmware version reported, the message in two cases, and whether TBL_WT was sent. A final
// plain-text run checks the up-to-date sentence.
TEST(KvxctlUpdateFirmware, IfNeededDoesNothingForAnUpToDatePrinterAndUpdatesTheOthers)
{
    struct Case {
        const char *name;
        const char *setup;
        int exitCode;
        QString result;
        bool sends;
    };
    // Only the "old tables" and "old firmware" cases may write tables. In the "newer firmware"
    // case nothing is sent even though its firmware differs from the package.
    const Case cases[] = {
        {"up to date", "--simulate=QX10:fw=QX10_0130:ctver=QX10_600_0130.CWD", 0, QStringLiteral("up-to-date"), false},
        {"old tables", "--simulate=QX10:fw=QX10_0130:ctver=QX10_600_0100.CWD", 0, QStringLiteral("updated"), true},
        {"old firmware", "--simulate=QX10:fw=QX10_0100", 0, QStringLiteral("updated"), true},
        // "If needed" never goes back to an older firmware.
        {"newer firmware", "--simulate=QX10:fw=QX10_0140", 0, QStringLiteral("up-to-date"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary directory, so no trace carries frames from an earlier
        // case.
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.jsonl"));
        const KvxctlRun run = kvxctl({QString::fromLatin1(c.setup), QStringLiteral("--models"), QStringLiteral("QX10"),
                                      QStringLiteral("--sim-trace"), trace, QStringLiteral("update-firmware"),
                                      QStringLiteral("--if-needed"), QStringLiteral("--yes"), QStringLiteral("--json")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(result.value(QStringLiteral("result")).toString(), c.result) << run.out.toStdString();
        // Only the "newer firmware" setup contains 0140. That case must still report QX10_0140,
        // while every other case ends on the package's QX10_0130, whether it was updated or
        // already current.
        const bool newer = QLatin1String(c.setup).contains(QLatin1String("0140"));
        EXPECT_EQ(result.value(QStringLiteral("firmwareVersion")).toString(),
                  newer ? QStringLiteral("QX10_0140") : QStringLiteral("QX10_0130"));
        if (newer) {
            EXPECT_TRUE(result.value(QStringLiteral("message")).toString().contains(
                QStringLiteral("firmware QX10_0140, which is newer than the package's QX10_0130")))
                << run.out.toStdString();
        }
        // A printer on the package's firmware gets its tables, and the result says so.
        if (QLatin1String(c.name) == QLatin1String("old tables")) {
            // In "old tables" only the tables differ, so the message must say the tables were
            // written and the firmware was left alone.
            EXPECT_EQ(result.value(QStringLiteral("message")).toString(),
                      QStringLiteral("The color tables were written; the firmware was already QX10_0130."));
        }
        QFile frames(trace);
        const QByteArray sent = frames.open(QIODevice::ReadOnly) ? frames.readAll() : QByteArray();
        // TBL_WT in the trace must match the case's sends flag exactly. The firmware update of
        // "old firmware" writes tables too.
        EXPECT_EQ(sent.contains("TBL_WT"), c.sends) << sent.toStdString();
    }
    // The plain-text form of the up-to-date case, compared as the whole of stdout, so any extra
    // line would fail it.
    const KvxctlRun plain = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0130:ctver=QX10_600_0130.CWD"),
                                    QStringLiteral("--models"), QStringLiteral("QX10"), QStringLiteral("update-firmware"),
                                    QStringLiteral("--if-needed"), QStringLiteral("--yes")});
    EXPECT_EQ(plain.exitCode, 0);
    // The printer is named as people tell it apart: its serial number, never "(null)".
    EXPECT_EQ(plain.out, QStringLiteral("QX10, serial number QX10-000001 is already up to date (firmware QX10_0130, "
                                        "color tables QX10_600_0130.CWD); nothing was sent\n"));
}

// For every way the command can end without starting an update, --json must still print exactly
// one object. Its result and message are checked, and the same message must also reach stderr.
TEST(KvxctlUpdateFirmware, JsonGivesOneObjectWhateverEndsTheCommand)
{
    // A script reading stdout gets its object also when nothing was begun.
    struct Case {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *result;
        // Only a substring of the message is checked, because the whole message may hold more than
        // the case lists.
        const char *message;  // a part of the object's message, also shown on stderr
    };
    const QStringList qx10 = {QStringLiteral("--simulate=QX10"), QStringLiteral("--models"), QStringLiteral("QX10")};
    const QStringList update = {QStringLiteral("update-firmware"), QStringLiteral("--json")};
    // A missing printer ends with exit code 3 and result "failed". Each of the other three cases
    // ends with exit code 1 and result "refused".
    const Case cases[] = {
        {"no such printer", qx10 + update + QStringList{QStringLiteral("--yes"), QStringLiteral("--printer"), QStringLiteral("5")},
         3, "failed", "no such printer: 5"},
        {"an interrupted update, if needed",
         QStringList{QStringLiteral("--simulate=QX10:mode=update"), QStringLiteral("--models"), QStringLiteral("QX10")} + update
             + QStringList{QStringLiteral("--if-needed"), QStringLiteral("--yes")},
         1, "refused", "run update-firmware --resume to finish it"},
        {"no confirmation without a terminal", qx10 + update, 1, "refused", "needs --yes when not run at a terminal"},
        // A model without a package is told so, with where packages go: not a damaged package.
        {"a model without a package", QStringList{QStringLiteral("--simulate=QX30")} + update + QStringList{QStringLiteral("--yes")},
         1, "refused", "Firmware updates of QX30 are not available: there is no firmware package for this model"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KvxctlRun run = kvxctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // One object followed by a newline splits into two parts, the second one empty. A second
        // line or a missing newline changes the count.
        const QList<QByteArray> lines = run.out.toUtf8().split('\n');
        ASSERT_EQ(lines.size(), 2) << run.out.toStdString();  // one object, then the line's end
        const QJsonObject object = QJsonDocument::fromJson(lines.first()).object();
        EXPECT_EQ(object.value(QStringLiteral("result")).toString(), QLatin1String(c.result)) << run.out.toStdString();
        EXPECT_TRUE(object.value(QStringLiteral("message")).toString().contains(QLatin1String(c.message)))
            << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // None of these endings may be reported as a damaged package, including the QX30 case,
        // which has no package at all.
        EXPECT_FALSE(run.err.contains(QLatin1String("File corruption"))) << run.err.toStdString();
    }
}

// Puts a plain file where the journal's directory should be, so the update cannot record itself.
// The command must then stop with exit code 1, name that path, and never start stage 1.
TEST(KvxctlUpdateFirmware, AnUpdateThatCannotBeJournaledDoesNotStart)
{
    const QString journalDir = QFileInfo(KvxUpdateJournal::defaultPath()).absolutePath();
    // Any directory already at the journal's location is deleted with all its contents before the
    // file takes its place.
    QDir(journalDir).removeRecursively();
    QFile blocker(journalDir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    // The file is removed straight after the run and before any check, so a failing expectation
    // does not leave the journal blocked for later tests.
    QFile::remove(journalDir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("The update cannot be recorded"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(journalDir)) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("stage 1: waiting for Idle"))) << run.out.toStdString();
}

// MarkingTranslator marks every text translated in the listed contexts with « and ». People must
// see the marked texts on stdout and stderr, while the log file keeps only unmarked English.
TEST(KvxctlUpdateFirmware, PeopleSeeTheTranslatedTextsWhileTheLogKeepsTheEnglish)
{
    const MarkingTranslator translator({QStringLiteral("UpdateFirmwareCommand"), QStringLiteral("KvxUpdateOperation"),
                                        QStringLiteral("KvxUpdateOperations"), QStringLiteral("KvxFirmwareUpdate"),
                                        QStringLiteral("UpdateStateMachine")});
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("run.log"));
    // Reads the whole log file on each call and returns an empty string if it cannot be opened, so
    // each check sees what has been logged so far.
    const auto logged = [&logFile] {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    // The whole update: its progress lines and its result.
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("--log-file"), logFile,
                                  QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected progress line carries the translation marks. The log line checked at 451 gives
    // the same step in English with "of 3".
    EXPECT_TRUE(run.out.contains(QStringLiteral(" stage 1: «entering update mode»»\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("«Firmware update was successful!»\n"
                                                "«Firmware version updated from QX10_0100 to QX10_0130»\n")))
        << run.out.toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral(": stage 1 of 3, entering update mode"))) << logged().toStdString();
    // No « anywhere in the log, which shows that no translated text was written to it.
    EXPECT_FALSE(logged().contains(QStringLiteral("«"))) << logged().toStdString();

    // A resume refused: the reason is shown translated and logged in English.
    const QStringList setup = {QStringLiteral("--simulate=QX10:serial=QX10-BBBBBB:fw=QX10_0120"), QStringLiteral("--models"),
                               QStringLiteral("QX10"), QStringLiteral("--log-file"), logFile};
    // Repeats the setup of the refused-resume test, with --log-file added, so the refusal is
    // logged as well.
    const KvxUpdateJournalEntry entry = interruptedUpdateOfAnotherPrinter(keyOfTheOnlyPrinter(setup));
    ASSERT_FALSE(entry.keyUSBdevice.isEmpty());
    ASSERT_TRUE(KvxUpdateJournal().write(entry));
    const QString refusal = QStringLiteral("the interrupted update was for another printer (QX10, serial number "
                                           "QX10-AAAAAA); this one is QX10, serial number QX10-BBBBBB. Nothing was sent.");
    const KvxctlRun refused = kvxctl(setup + QStringList{QStringLiteral("update-firmware"), QStringLiteral("--resume"),
                                                         QStringLiteral("--yes")});
    EXPECT_EQ(refused.exitCode, 1);
    // marked() gives the form of the refusal that MarkingTranslator produces, which is what stderr
    // must contain.
    EXPECT_TRUE(refused.err.contains(MarkingTranslator::marked(refusal))) << refused.err.toStdString();
    // The log must hold the English refusal, ending with its "Nothing was sent." sentence, after "
    // was not resumed: ".
    EXPECT_TRUE(logged().contains(QStringLiteral(" was not resumed: ") + refusal)) << logged().toStdString();
    EXPECT_FALSE(logged().contains(QStringLiteral("«"))) << logged().toStdString();
    // Removes the journal entry written above so later tests start without it.
    KvxUpdateJournal().remove(entry.keyUSBdevice);
}
