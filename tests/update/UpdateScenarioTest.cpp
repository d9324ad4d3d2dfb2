// The firmware and color-table update on the simulated bus, through both restarts.

#include "UpdateFixture.h"

#include "emulator/SRecordImage.h"
#include "platform/app/Resources.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/device/StatusWatch.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/update/KvxUpdateJournal.h"
#include "support/BrokenPackage.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Command texts exactly as the observed printer records them. The tests locate the update-mode
// command, the image command and the status polls by comparing recorded texts against these
// strings.
const QString kRewrite = QStringLiteral("FW_UPDFLASH_REWRITE");
const QString kProgram = QStringLiteral("FW_UPDFLASH_PROGRAM");
const QString kStatus = QStringLiteral("STATUS");

// Returns -1 when the text never went out. Callers assert a non-negative result before using it as
// an index into the frames.
int indexOf(const QStringList &texts, const QString &text) { return texts.indexOf(text); }

}  // namespace

// Scenarios on the simulated bus. savedKey is taken from key() while the printer is attached, so
// journalEntry() can still read the journal after a detach, when printer() is null.
class UpdateScenario : public UpdateTest {
protected:
    // The answer picks the second button of the warning sheet, which is the "Update Firmware to
    // ..." button after "Cancel". The answer is set before updateFirmware() so that it is in place
    // when the sheet is shown.
    void confirm()
    {
        presenter->setAnswer({kAlertSecondButtonReturn, false});
        printer()->updateFirmware();
    }
    // Confirms the update and keeps the printer away after its restart on the frame of that command,
    // until plugIn().
    void confirmAndHoldRestartAfter(const std::shared_ptr<ObservedPrinter> &device, const QString &command)
    {
        // The hold is set before the update starts, so the restart that follows the given command
        // is already caught when that frame arrives.
        device->holdRestartAfter(command);
        confirm();
        // The check waits up to 20 seconds because the update must first reach the held command.
        // The device then stays off the bus until plugIn() attaches it again.
        ASSERT_TRUE(waitUntil([&] { return device->restartHeld() && !bus->isAttached(location); },
                              std::chrono::seconds(20)));
        bus->detach(location);
    }
    // Reattaching must give back the same location, because the fixture's bus calls and later
    // detaches all use `location`.
    void plugIn(const std::shared_ptr<ObservedPrinter> &device) { ASSERT_EQ(bus->attach(device, location), location); }
    // A fresh journal is read on each call, so the test sees what the update thread last wrote. An
    // empty optional means no update is recorded for the key.
    std::optional<KvxUpdateJournalEntry> journalEntry() const { return KvxUpdateJournal().entryForKey(savedKey); }

    QString savedKey;
};

TEST_F(UpdateScenario, WholeUpdateThroughBothRestarts)
{
    // Status 00000 reads as not printing, which is the value the busy tests switch to in order to
    // end their wait.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
    savedKey = key();
    // Records and the frame index are reset here, so only frames sent by this update are checked
    // below.
    device->emulated().clearRecords();
    const int start = device->frames().size();
    // The bytes of the image the update reported while it went out.
    QList<qint64> imageBytes;
    // Both connections use this object as their context. They are dropped when the test's locals
    // go out of scope, so the lambdas that capture by reference do not outlive them.
    QObject watcher;
    QObject::connect(&registry->updateOperations(), &KvxUpdateOperations::operationStarted, &watcher,
                     [&](KvxUpdateOperation *operation) {
                         QObject::connect(operation, &KvxUpdateOperation::progressChanged, &watcher,
                                          [&](const KvxUpdateProgress &progress) {
                                              if (progress.stage == KvxUpdateStage::SendingImage
                                                  && (imageBytes.isEmpty() || imageBytes.last() != progress.bytesSent))
                                                  imageBytes << progress.bytesSent;
                                          });
                     });
    confirm();

    // Two sheets are expected: the confirmation warning, then the result sheet that ends the
    // update.
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    const auto shown = sheets();
    EXPECT_EQ(shown[0].alert.messageText, KvxFirmwareUpdate::kWarningMessage);
    EXPECT_EQ(shown[0].alert.informativeText, KvxFirmwareUpdate::kWarningInformative);
    EXPECT_EQ(shown[0].alert.buttons, QStringList({QStringLiteral("Cancel"), QStringLiteral("Update Firmware to QX10_0130")}));
    EXPECT_EQ(shown[1].alert.messageText, QStringLiteral("Firmware update was successful!"));
    EXPECT_EQ(shown[1].alert.informativeText, QStringLiteral("Firmware version updated from QX10_0100 to QX10_0130"));
    EXPECT_EQ(shown[1].alert.buttons, QStringList({QStringLiteral("Finish")}));

    // The checks below use the same index in `texts` and `frames`. Both lists are cut at `start`,
    // so entry i of one describes the same frame as entry i of the other.
    const QList<ObservedFrame> frames = device->frames().mid(start);
    const QStringList texts = device->commandTexts().mid(start);
    const int rewrite = indexOf(texts, kRewrite);
    const int program = indexOf(texts, kProgram);
    ASSERT_GE(rewrite, 0);
    ASSERT_GT(program, rewrite);
    // The journal holds the update's position before each command that changes the printer goes out.
    EXPECT_EQ(frames[rewrite].journalStage, QStringLiteral("waiting-for-loader"));
    EXPECT_EQ(frames[program].journalStage, QStringLiteral("sending-image"));
    QFile image(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo/QX10_0130.fw"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    // The frame length is checked against the padded image, not the raw file. The frame carries 32
    // bytes beyond the padded data.
    const qsizetype imageSize = KvxFirmwarePackage::paddedData(image.readAll()).size();
    EXPECT_EQ(frames[program].length, 32 + imageSize);
    // One frame in several transfers, and the bar moved with them: rising counts of the image's bytes
    // up to the whole image.
    EXPECT_GT(frames[program].transfers, 2);
    // At least three distinct counts rule out a bar that jumped straight from start to end.
    ASSERT_GE(imageBytes.size(), 3) << "image bytes reported: " << imageBytes.size();
    EXPECT_TRUE(std::is_sorted(imageBytes.begin(), imageBytes.end()));
    // The final count equals the padded size, so progress is measured against the padded image
    // rather than against the file on disk.
    EXPECT_EQ(imageBytes.last(), imageSize);
    // The frames before the update-mode command are status polls only.
    EXPECT_EQ(texts.mid(0, rewrite).filter(kStatus).size(), rewrite);

    // Only table commands sent after the image frame are gathered. The list expected below shows
    // one TBL_CL followed by two pairs of a version write and a table write, one pair per table.
    QStringList tableFrames;
    for (const QString &text : texts.mid(program + 1))
        if (text.startsWith(QStringLiteral("TBL_CL")) || text.startsWith(QStringLiteral("TBL_WT")))
            tableFrames << text;
    EXPECT_EQ(tableFrames, QStringList({QStringLiteral("TBL_CL"), QStringLiteral("TBL_WTVersion"),
                                        QStringLiteral("TBL_WTCTRLD_UPDATE_CW"), QStringLiteral("TBL_WTVersion"),
                                        QStringLiteral("TBL_WTCTRLD_UPDATE_CW")}));

    const EmulatedPrinterState state = device->emulated().state();
    EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0130"));
    // Two tables are expected, matching the two write pairs above.
    EXPECT_EQ(state.colorTables.size(), 2u);
    EXPECT_TRUE(device->emulated().violations().empty());

    // This is the printer object as registered after both restarts. The update flags and journal
    // are checked on it.
    const auto after = printer();
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->updateInProgress());
    EXPECT_FALSE(after->inFirmwareUpdate());
    EXPECT_EQ(after->statusNote(), QString(""));
    EXPECT_FALSE(journalEntry().has_value());
    // The row shows the interface again, not the update's last stage.
    EXPECT_TRUE(waitUntil([&] { return after->usbStatus() == QLatin1String("Available"); })) << after->usbStatus().toStdString();
}

TEST_F(UpdateScenario, CancelStartsNothing)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000"));
    device->emulated().clearRecords();
    const int before = device->frames().size();
    // Only the warning sheet appears. The same frame count below shows that declining sends
    // nothing, not even a status poll.
    printer()->updateFirmware();  // the recording presenter answers "Cancel"
    ASSERT_TRUE(waitForSheets(1));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets().size(), 1);
    EXPECT_EQ(device->frames().size(), before);
    EXPECT_FALSE(printer()->updateInProgress());
}

TEST_F(UpdateScenario, ModelWithoutPackageShowsFileCorruptionAndSendsNothing)
{
    // Capture starts before the printer is attached, so the verification log line from the update
    // is not missed.
    LogCapture lines;
    auto device = attachPrinter(QStringLiteral("QX30:status=00000"));
    const int before = device->frames().size();
    confirm();
    ASSERT_TRUE(waitForSheets(2));
    // The model has no package, so the warning has no target version to name. The label shows
    // "(null)" in its place.
    EXPECT_EQ(sheets()[0].alert.buttons.value(1), QStringLiteral("Update Firmware to (null)"));
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kCorruptionMessage);
    EXPECT_EQ(sheets()[1].alert.informativeText, QStringLiteral("Contact customer support."));
    EXPECT_EQ(sheets()[1].alert.buttons, QStringList({QStringLiteral("OK")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("failed to verify firmware archive")));
    ASSERT_TRUE(waitForUpdateThreads());
    // The frame count is compared only after the update threads end, so a late frame would still
    // be counted.
    EXPECT_EQ(device->frames().size(), before);
    EXPECT_FALSE(printer()->updateInProgress());
}

TEST_F(UpdateScenario, IncompletePackagesSendNothing)
{
    struct Case {
        const char *name;
        std::function<void(BrokenPackage &)> damage;
    };
    // Each case damages its own copy of the package: a missing table, a missing image, or an image
    // whose S-records do not parse.
    const Case cases[] = {
        {"missing 600 table", [](BrokenPackage &p) { p.remove(QStringLiteral("QX10_600_0130.cwd")); }},
        {"missing image", [](BrokenPackage &p) { p.remove(QStringLiteral("QX10_0130.fw")); }},
        {"bad S-record", [](BrokenPackage &p) { p.breakImage(QStringLiteral("QX10_0130.fw")); }},
    };
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000"));
    // The answer is set once for all cases, while presenter->clear() inside the loop resets the
    // sheet list. That way sheets()[1] is the result of the current case.
    presenter->setAnswer({kAlertSecondButtonReturn, false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrokenPackage package;
        c.damage(package);
        // The update reads its package from this directory, so it sees the damaged copy made for
        // this case.
        Resources::setFirmwareDirectory(package.path());
        presenter->clear();
        const int before = device->frames().size();
        printer()->updateFirmware();
        ASSERT_TRUE(waitForSheets(2));
        ASSERT_TRUE(waitForUpdateThreads());
        EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kCorruptionMessage);
        // The frame count is unchanged, so the package is checked before any command reaches the
        // printer.
        EXPECT_EQ(device->frames().size(), before);
    }
}

TEST_F(UpdateScenario, BusyPrinterIsPolledUntilIdle)
{
    // With status 00001 the printer reports "Printing", so the update has to wait before it sends
    // anything that changes the printer.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00001:restart_ms=50"));
    device->emulated().clearRecords();
    const int start = device->frames().size();
    confirm();
    // Three polls while it prints, then it becomes idle.
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().mid(start).count(kStatus) >= 3; }));
    EXPECT_EQ(printer()->printerStatus(), QStringLiteral("Printing"));
    EXPECT_TRUE(printer()->updateInProgress());
    EXPECT_FALSE(device->commandTexts().contains(kRewrite));
    device->emulated().setStatus(QStringLiteral("00000"));
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().contains(kRewrite); }));
    const QStringList texts = device->commandTexts().mid(start);
    const int rewrite = indexOf(texts, kRewrite);
    // Three or more busy polls come first, then at least one poll that sees 00000. That places the
    // update-mode command at index 4 or later.
    EXPECT_GE(rewrite, 4);
    // count() matches whole texts, so every entry before the command must be exactly a status
    // poll.
    EXPECT_EQ(texts.mid(0, rewrite).count(kStatus), rewrite);  // nothing but polls before it
    ASSERT_TRUE(waitForSheets(2));
}

TEST_F(UpdateScenario, AnUnansweredStatusPollIsNotIdle)
{
    // A poll whose reply never comes leaves the placeholder status, which reads as Idle; the wait
    // must go on polling instead of starting the update on a printer that did not answer.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00001:restart_ms=50"));
    const int start = device->frames().size();
    // A single read on this location fails with not-responding. The first poll after confirm()
    // therefore gets no reply.
    bus->failNext(SimOperation::ReadPipe, kIOReturnNotResponding, 1, location);
    confirm();
    // Three further polls with no update-mode command among them show that the unanswered poll was
    // not taken as Idle.
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().mid(start).count(kStatus) >= 3; }));
    EXPECT_FALSE(device->commandTexts().contains(kRewrite));
    EXPECT_TRUE(printer()->updateInProgress());
    device->emulated().setStatus(QStringLiteral("00000"));
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().contains(kRewrite); }));
    ASSERT_TRUE(waitForSheets(2));
}

TEST_F(UpdateScenario, NoKnownFirmwareVersionReEnumeratesAndStops)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
    // Removing the version from the device info leaves the update no firmware version to compare
    // against.
    printer()->deviceInfoDict()->remove(DeviceInfoKey::FirmwareVersion);
    const int restarts = device->emulated().state().restartRequests;
    const int before = device->frames().size();
    bool lost = false;
    // Removal of the printer from the registry is the sign of the re-enumeration this case
    // expects.
    QObject::connect(registry.get(), &PrinterRegistry::printerRemoved, [&lost] { lost = true; });
    confirm();
    ASSERT_TRUE(waitUntil([&] { return lost; }));
    ASSERT_TRUE(waitUntil([&] { return printer() != nullptr; }));
    ASSERT_TRUE(waitForUpdateThreads());
    // An unchanged restart count shows the printer was not told to restart. It was only removed
    // from and re-added to the registry.
    EXPECT_EQ(device->emulated().state().restartRequests, restarts);  // a bus re-enumeration, no command
    // The expression is false both when no frame went out and when frames went out without the
    // update-mode command. Either case meets the expectation.
    EXPECT_EQ(device->frames().mid(before).size() > 0 ? device->commandTexts().mid(before).contains(kRewrite) : false, false);
    // Only the warning sheet appears, so stopping this way shows no result sheet.
    EXPECT_EQ(sheets().size(), 1);
}

TEST_F(UpdateScenario, BadImageInStageTwoSendsNothingAndKeepsProgressOne)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
    savedKey = key();
    // The printer is held in its update mode, out of reach. The package is then damaged before it
    // comes back, so the image is read only on its return.
    confirmAndHoldRestartAfter(device, kRewrite);
    BrokenPackage package;
    package.breakImage(QStringLiteral("QX10_0130.fw"));
    Resources::setFirmwareDirectory(package.path());
    // Capture starts before plugIn, so the arrival message logged on the printer's return is
    // caught.
    LogCapture lines;
    plugIn(device);
    ASSERT_TRUE(waitUntil([&] { return lines.contains(QStringLiteral("device is in firmware update mode")); }));
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_FALSE(device->commandTexts().contains(kProgram));
    ASSERT_TRUE(journalEntry().has_value());
    // The journal keeps the stage reached before the image went out, which is what allows the
    // resume further down.
    EXPECT_EQ(journalEntry()->stage, QStringLiteral("sending-image"));
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kCorruptionMessage);
    EXPECT_TRUE(device->emulated().state().updateMode);
    // Replugged with a good package, the recorded progress resumes the update.
    Resources::setFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    // The printer must be gone from the registry before it is plugged in again. Otherwise its
    // return would not be seen as a new arrival.
    bus->detach(location);
    ASSERT_TRUE(waitUntil([&] { return printer() == nullptr; }));
    plugIn(device);
    // A third sheet, reporting success, shows that the update resumed from the journal with the
    // good package.
    ASSERT_TRUE(waitForSheets(3));
    EXPECT_EQ(sheets()[2].alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
    ASSERT_TRUE(waitForUpdateThreads());
}

TEST_F(UpdateScenario, APrinterAlreadyOnThePackageFirmwareGetsOnlyItsTables)
{
    // The state after a stop in stage 3 whose journal entry was lost: the new firmware runs, the old
    // tables are in. Sending the image again would end where it began.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0130:ctver=QX10_600_0100.CWD:status=00000:restart_ms=50"));
    savedKey = key();
    const int start = device->frames().size();
    confirm();
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
    const QStringList texts = device->commandTexts().mid(start);
    EXPECT_FALSE(texts.contains(kRewrite));
    EXPECT_FALSE(texts.contains(kProgram));
    // Two table writes, one for each table in the package.
    EXPECT_EQ(texts.filter(QStringLiteral("TBL_WTCTRLD_UPDATE_CW")).size(), 2);
    EXPECT_EQ(device->emulated().state().colorTables.size(), 2u);
    // No restart was requested, because no firmware was sent.
    EXPECT_EQ(device->emulated().state().restartRequests, 0);
    EXPECT_FALSE(journalEntry().has_value());
}

TEST_F(UpdateScenario, AnImageThatBringsAnotherVersionIsNoSuccess)
{
    // The package's image carries a version other than its name: the printer then runs what the image
    // said, and the tables, which belong to the package's firmware, must not follow.
    struct Case {
        const char *name;
        const char *before;
        QString logged;
        bool sheet;
    };
    // Both cases flash an image that reports QX10_0120. They differ in whether the printer was
    // already on that version: a change gets a failure sheet, no change gets no second sheet.
    const Case cases[] = {
        {"another version", "QX10_0100", QStringLiteral("firmware version changed from QX10_0100 to QX10_0120"), true},
        {"the same version as before", "QX10_0120", QStringLiteral("firmware version unchanged at QX10_0120"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->clear();
        BrokenPackage package;
        package.setImageVersion(QStringLiteral("QX10_0130.fw"), "QX10_0120");
        Resources::setFirmwareDirectory(package.path());
        LogCapture lines;
        // A printer is attached fresh in each case. The previous one was detached at the end of
        // the loop, so key() and the frame counts belong to this case.
        auto device = attachPrinter(QStringLiteral("QX10:status=00000:restart_ms=50:fw=") + QLatin1String(c.before));
        savedKey = key();
        const int start = device->frames().size();
        confirm();
        // The log line is the only sign common to both cases that the update compared versions
        // after the restart.
        ASSERT_TRUE(waitUntil([&] { return lines.contains(c.logged); }, std::chrono::seconds(20)));
        ASSERT_TRUE(waitForUpdateThreads());
        const auto operation = registry->updateOperations().operationForKey(savedKey);
        ASSERT_TRUE(operation);
        EXPECT_FALSE(operation->succeeded());
        EXPECT_EQ(device->emulated().state().firmwareVersion, QStringLiteral("QX10_0120"));
        // No TBL_WT or TBL_CL went out, so the tables were not written on top of firmware they do
        // not belong to.
        EXPECT_TRUE(device->commandTexts().mid(start).filter(QStringLiteral("TBL_WT")).isEmpty());
        EXPECT_TRUE(device->commandTexts().mid(start).filter(QStringLiteral("TBL_CL")).isEmpty());
        if (c.sheet) {
            ASSERT_TRUE(waitForSheets(2));
            EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
            EXPECT_TRUE(sheets()[1].alert.informativeText.contains(QStringLiteral("not the package's QX10_0130")))
                << sheets()[1].alert.informativeText.toStdString();
        } else {
            EXPECT_EQ(sheets().size(), 1);
        }
        EXPECT_FALSE(printer()->inFirmwareUpdate());
        EXPECT_FALSE(printer()->updateInProgress());
        EXPECT_FALSE(journalEntry().has_value());
        // The detach and wait leave the bus and registry empty for the next case.
        bus->detach(location);
        ASSERT_TRUE(waitUntil([&] { return printer() == nullptr; }));
    }
}

TEST_F(UpdateScenario, TableUpdateFailureShowsFailureSheetAndClearsFlags)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
    savedKey = key();
    // This time the hold follows the image command, so the printer returns on its new firmware for
    // the table stage.
    confirmAndHoldRestartAfter(device, kProgram);
    BrokenPackage package;
    package.remove(QStringLiteral("QX10_300_0130.cwd"));
    Resources::setFirmwareDirectory(package.path());
    plugIn(device);
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
    EXPECT_EQ(sheets()[1].alert.informativeText, QStringLiteral("Previous firmware version: QX10_0100 current version: QX10_0130"));
    EXPECT_EQ(sheets()[1].alert.buttons, QStringList({QStringLiteral("Ok")}));
    // No TBL_CL at all, so the tables are checked before the printer's current ones are cleared.
    EXPECT_TRUE(device->commandTexts().filter(QStringLiteral("TBL_CL")).isEmpty());
    const auto after = printer();
    EXPECT_FALSE(after->updateInProgress());
    EXPECT_FALSE(after->inFirmwareUpdate());
    EXPECT_TRUE(waitUntil([&] { return after->usbStatus() == QLatin1String("Available"); })) << after->usbStatus().toStdString();
    // The printer runs its new firmware without the tables it needs: a resume writes them.
    ASSERT_TRUE(journalEntry().has_value());
    // The journal still shows the table stage, so a later resume writes only the tables.
    EXPECT_EQ(journalEntry()->stage, QStringLiteral("writing-color-tables"));
}

TEST_F(UpdateScenario, WaitForIdleEndsAtItsBound)
{
    KvxFirmwareUpdate::Bounds bounds = registry->updateOperations().bounds();
    // The idle wait is cut to 400 ms. The printer stays busy throughout, so the update ends at
    // this bound.
    bounds.statusWait = std::chrono::milliseconds(400);
    registry->updateOperations().setBounds(bounds);
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00001"));
    savedKey = key();
    confirm();
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
    EXPECT_FALSE(device->commandTexts().contains(kRewrite));
    EXPECT_FALSE(printer()->updateInProgress());
    EXPECT_FALSE(printer()->inFirmwareUpdate());
    // No journal entry is kept when the update ends before the first command that changes the
    // printer.
    EXPECT_FALSE(journalEntry().has_value());
}

TEST_F(UpdateScenario, UnplugWhileStageOneWaits)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00001"));
    savedKey = key();
    const int start = device->frames().size();
    confirm();
    // Two polls are seen first, so the unplug happens during the idle wait and not before it
    // begins.
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().mid(start).count(kStatus) >= 2; }));
    bus->detach(location);
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
    EXPECT_FALSE(device->commandTexts().contains(kRewrite));
    // As in the bound case, nothing changed on the printer, so no resume is recorded.
    EXPECT_FALSE(journalEntry().has_value());
}

TEST_F(UpdateScenario, PrinterThatDoesNotComeBackEndsAtTheRestartBound)
{
    KvxFirmwareUpdate::Bounds bounds = registry->updateOperations().bounds();
    // The restart bound is set once and applies to both iterations. A held printer never returns
    // within 300 ms.
    bounds.restart = std::chrono::milliseconds(300);
    registry->updateOperations().setBounds(bounds);
    for (const QString &command : {kRewrite, kProgram}) {
        SCOPED_TRACE(command.toStdString());
        presenter->clear();
        // Each iteration attaches a new device at the same location. The one from the previous
        // iteration stays detached, because its restart was held and never released.
        auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
        savedKey = key();
        confirmAndHoldRestartAfter(device, command);
        ASSERT_TRUE(waitForSheets(2));
        EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
        // It may come back later still in its update mode: the journal keeps the update for a resume.
        ASSERT_TRUE(waitForUpdateThreads());
        // The journal entry survives the failure sheet. A printer that returns later, still in
        // update mode, can then be resumed.
        EXPECT_TRUE(journalEntry().has_value());
    }
}

TEST_F(UpdateScenario, UnplugDuringTheImageTransferSendsTheImageAgainWhenThePrinterReturns)
{
    // Cut off with the image's first transfer, and in its middle, after two of its pieces arrived.
    for (const qsizetype cutAfter : {qsizetype(0), qsizetype(8192)}) {
        SCOPED_TRACE(cutAfter);
        presenter->clear();
        auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
        savedKey = key();
        confirmAndHoldRestartAfter(device, kRewrite);
        // Zero cuts off the image frame before any of its bytes arrive. 8192 lets part of the
        // frame through before the cut.
        device->cutOffNext(kProgram, cutAfter);
        plugIn(device);
        ASSERT_TRUE(waitUntil([&] { return device->wasCutOff(); }, std::chrono::seconds(20)));
        // The cut alone does not take the device off the bus, so the test detaches it to act as
        // the power loss.
        bus->detach(location);
        // The update waits for the printer to come back, and its journal says so: the entry is
        // written on the update's thread just after the stage changes.
        ASSERT_TRUE(waitUntil([&] {
            const auto operation = registry->updateOperations().operationForKey(savedKey);
            const auto entry = journalEntry();
            return operation && operation->stage() == KvxUpdateStage::WaitingForRestart && printer() == nullptr
                   && entry && entry->stage == QStringLiteral("waiting-for-restart");
        }));
        // The printer never got the whole image: it still waits in its update mode with the old
        // firmware, and what it took of the frame went with the power.
        EXPECT_EQ(device->emulated().state().firmwareVersion, QStringLiteral("QX10_0100"));
        // A partly received frame is counted only when some bytes got through. Cutting after 0
        // bytes leaves nothing to drop.
        EXPECT_EQ(device->emulated().state().framesCutOff, cutAfter > 0 ? 1 : 0);
        // No image was accepted in either case, so the old firmware stays on the printer.
        EXPECT_EQ(device->emulated().state().imagesAccepted, 0);
        ASSERT_TRUE(journalEntry().has_value());
        EXPECT_EQ(journalEntry()->stage, QStringLiteral("waiting-for-restart"));

        plugIn(device);
        ASSERT_TRUE(waitForSheets(2));
        ASSERT_TRUE(waitForUpdateThreads());
        EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
        // Two image commands went out: the interrupted one and the complete one sent on the
        // printer's return.
        EXPECT_EQ(device->commandTexts().count(kProgram), 2);
        EXPECT_NE(device->emulated().state().firmwareVersion, QStringLiteral("QX10_0100"));
        // No protocol violations, so the resend was accepted by the emulated printer's rules.
        EXPECT_TRUE(device->emulated().violations().empty());
        EXPECT_FALSE(journalEntry().has_value());
        bus->detach(location);
    }
}

TEST_F(UpdateScenario, UnplugWhileStageThreeWaits)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
    savedKey = key();
    confirmAndHoldRestartAfter(device, kProgram);
    // The printer is made busy before it returns. The update then has to poll it on its new
    // firmware before writing the tables.
    device->emulated().setStatus(QStringLiteral("00001"));
    const int start = device->frames().size();
    plugIn(device);
    // Back on its new firmware, the printer is polled for Idle before the tables: it leaves during
    // that wait (after the polls of its arrival, which come before it).
    ASSERT_TRUE(waitUntil([&] {
        const auto operation = registry->updateOperations().operationForKey(savedKey);
        return operation && operation->stage() == KvxUpdateStage::WritingColorTables;
    }));
    const int polled = device->commandTexts().mid(start).count(kStatus);
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().mid(start).count(kStatus) > polled; }));
    bus->detach(location);
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
    // No TBL_CL went out, so the printer's old tables were not cleared before it left.
    EXPECT_TRUE(device->commandTexts().filter(QStringLiteral("TBL_CL")).isEmpty());
    ASSERT_TRUE(journalEntry().has_value());
    // The table stage stays recorded, as the printer already runs the new firmware.
    EXPECT_EQ(journalEntry()->stage, QStringLiteral("writing-color-tables"));
}

TEST_F(UpdateScenario, TheStatusWatchAsksNothingOfAPrinterBeingUpdated)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=300"));
    savedKey = key();
    // A real status watch runs alongside the update, polling every 200 ms.
    StatusWatch watch(*registry);
    watch.setInterval(std::chrono::milliseconds(200));
    // Which printer each poll asked, and whether its update ran meanwhile.
    int pollsDuringUpdate = 0;
    int pollsAfter = 0;
    bool updateRan = false;
    // Polls on other printers are ignored. A poll for this printer counts as during the update
    // while the registry's operation for the key is unfinished. After that, it counts as after
    // only once the update has begun.
    QObject::connect(&watch, &StatusWatch::pollFinished, [&](KvxPrinter *polled, StatusPollResult) {
        if (polled->keyUSBdevice() != savedKey)
            return;
        const std::shared_ptr<KvxUpdateOperation> update = registry->updateOperations().operationForKey(savedKey);
        if (update && !update->isFinished())
            ++pollsDuringUpdate;
        else if (updateRan)
            ++pollsAfter;
    });
    // The update begins right after a poll ended, so none is under way when it does; the next turn is
    // an interval away.
    int start = -1;
    QObject context;
    // The update starts inside a poll's finished signal, once, with `start` taken just before. No
    // poll is then in progress when the update begins.
    QObject::connect(&watch, &StatusWatch::pollFinished, &context, [&](KvxPrinter *, StatusPollResult) {
        if (updateRan)
            return;
        start = int(device->frames().size());
        updateRan = true;
        confirm();
    });
    ASSERT_TRUE(waitUntil([&] { return updateRan; }));
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_EQ(sheets()[1].alert.messageText, QStringLiteral("Firmware update was successful!"));

    // No poll's pair of queries (the status, then the counter: the probe asks other things between
    // them) went to the printer while its update ran.
    const QStringList texts = device->commandTexts().mid(start);
    // The bound i + 1 < size keeps both reads in range and runs no checks on a list shorter than
    // two. A status poll directly followed by the counter query would mark a watch poll that
    // reached the printer during the update.
    for (qsizetype i = 0; i + 1 < texts.size(); ++i)
        EXPECT_FALSE(texts.at(i) == kStatus && texts.at(i + 1) == QLatin1String("MNT_RDCOUNTER_LIFE")) << i;
    EXPECT_EQ(pollsDuringUpdate, 0);
    // Afterwards the printer is asked again.
    ASSERT_TRUE(waitUntil([&] { return pollsAfter > 0; }));
    EXPECT_TRUE(device->emulated().violations().empty());
}
