// The update decides from what the printer reports and from a journal it can trust: a resume for
// another printer or package touches nothing, a read-back that differs is a warning, a person can stop
// an update that has sent nothing, and an update that could not be journaled does not start.

#include "UpdateFixture.h"

#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Command text of a status poll; counting it among the frames after a start shows how often the
// update asked the printer for its status.
const QString kStatus = QStringLiteral("STATUS");

}  // namespace

class UpdateFromFacts : public UpdateTest {
protected:
    // The recording presenter answers the confirmation sheet with its second button, so
    // updateFirmware goes ahead; that confirmation is the first sheet, which is why the tests wait
    // for a second sheet to see the result.
    void confirm()
    {
        presenter->setAnswer({kAlertSecondButtonReturn, false});
        printer()->updateFirmware();
    }
    KvxUpdateOperations &updates() { return registry->updateOperations(); }
    // key() is empty while no printer is listed at the location, so this finds nothing then; the
    // second half of the cancel test looks up by a key saved beforehand.
    std::shared_ptr<KvxUpdateOperation> operation() { return updates().operationForKey(key()); }
    QStringList sentSince(const std::shared_ptr<ObservedPrinter> &device, int start) const
    {
        // Only frames whose command text begins with FW_UPD, TBL_WT or TBL_CL are kept, so status
        // polls after `start` do not count: an empty list means no firmware or color-table command
        // reached the printer.
        return device->commandTexts().mid(start).filter(QRegularExpression(QStringLiteral("^(FW_UPD|TBL_WT|TBL_CL)")));
    }
};

TEST_F(UpdateFromFacts, AResumeForAnotherPrinterOrPackageTouchesNothing)
{
    // A journal entry says where an update of this port stopped; the printer there now says otherwise.
    struct Case {
        const char *name;
        std::function<void(KvxUpdateJournalEntry &)> recorded;
        QString refusal;
    };
    // Each case changes one recorded field so that it no longer matches the attached printer
    // (serial QX10-BBBBBB, firmware QX10_0120) or the package; `refusal` is a fragment the error
    // must contain.
    const Case cases[] = {
        {"another printer on the port", [](auto &e) { e.printerSerialNumber = QStringLiteral("QX10-AAAAAA"); },
         QStringLiteral("the interrupted update was for another printer (QX10, serial number QX10-AAAAAA)")},
        {"another package", [](auto &e) { e.packageVersion = QStringLiteral("QX10_0120"); },
         QStringLiteral("the firmware package changed since the interrupted update began (it was QX10_0120")},
        {"the package's files changed", [](auto &e) { e.packageDigest = QStringLiteral("0123abcd"); },
         QStringLiteral("with other files")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The serial here equals the base entry's, so only the case's change makes the two differ.
        auto device = attachPrinter(QStringLiteral("QX10:serial=QX10-BBBBBB:fw=QX10_0120:status=00000"));
        // The base entry stands for an update from QX10_0100 to QX10_0130 that stopped at step 3,
        // while color tables were being written.
        KvxUpdateJournalEntry entry;
        entry.keyUSBdevice = key();
        entry.model = QStringLiteral("QX10");
        entry.printerSerialNumber = QStringLiteral("QX10-BBBBBB");
        entry.stage = QStringLiteral("writing-color-tables");
        entry.step = 3;
        entry.packageVersion = QStringLiteral("QX10_0130");
        entry.previousFirmwareVersion = QStringLiteral("QX10_0100");
        c.recorded(entry);
        ASSERT_TRUE(KvxUpdateJournal().write(entry));
        // Frames are counted before the resume, so sentSince sees only what the resume itself
        // sent.
        const int start = device->frames().size();

        const KvxResumeOutcome outcome = updates().resume(printer());
        EXPECT_FALSE(outcome.operation);
        EXPECT_TRUE(outcome.error.contains(c.refusal)) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("Nothing was sent")) || outcome.error.contains(QStringLiteral("nothing was sent")));
        EXPECT_TRUE(sentSince(device, start).isEmpty());
        // A refused resume leaves the entry exactly as written: it is neither removed nor
        // rewritten.
        const auto kept = KvxUpdateJournal().entryForKey(key());
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->stage, entry.stage);
        EXPECT_EQ(kept->printerSerialNumber, entry.printerSerialNumber);
        // The entry and the printer are cleared so the next case starts without an entry; the wait
        // is needed because the registry drops the printer only after the detach has gone through.
        KvxUpdateJournal().remove(key());
        bus->detach(location);
        ASSERT_TRUE(waitUntil([&] { return printer() == nullptr; }));
    }
}

TEST_F(UpdateFromFacts, AReadBackThatDiffersIsAWarningInTheSuccess)
{
    // Each table write was answered; the printer words its table version its own way.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50:ctanswer=600 v130"));
    confirm();
    // Two sheets: the confirmation, then the result.
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    const auto op = operation();
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->succeeded()) << op->failureReason().toStdString();
    const QString warning = QStringLiteral("The printer reports color table version 600 v130 instead of the written "
                                           "QX10_600_0130.CWD.");
    EXPECT_EQ(op->warning(), warning);
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
    EXPECT_EQ(sheets()[1].alert.informativeText,
              QStringLiteral("Firmware version updated from QX10_0100 to QX10_0130\n\nWarning: ") + warning
                  + QStringLiteral("\nPrint a test photo and check its colors; if they look wrong, update the printer again."));
    // Both tables were stored even though the read-back differed.
    EXPECT_EQ(device->emulated().state().colorTables.size(), 2u);
    // Success removes the journal entry, whether or not there is a warning.
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(key()).has_value());
}

TEST_F(UpdateFromFacts, AWaitBeforeAnythingWasSentCanBeCancelledLaterOnesCannot)
{
    // Status 00001 is not a ready code, so the update stays in its wait for idle, polling STATUS.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00001:restart_ms=50"));
    const int start = device->frames().size();
    confirm();
    // Two polls after the start show that the update is in that wait, before any firmware command.
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().mid(start).count(kStatus) >= 2; }));
    auto op = operation();
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->canCancel());
    EXPECT_TRUE(op->progress().cancellable);
    ASSERT_TRUE(op->cancel());
    ASSERT_TRUE(waitForUpdateThreads());
    EXPECT_TRUE(op->wasCancelled());
    EXPECT_FALSE(op->succeeded());
    EXPECT_TRUE(sentSince(device, start).isEmpty());
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(key()).has_value());
    // No result sheet: a cancelled update shows no failure.
    EXPECT_EQ(sheets().size(), 1);  // the confirmation only: nothing went wrong
    EXPECT_FALSE(printer()->updateInProgress());

    // Once the printer was told to enter its update mode, stopping could leave it unusable.
    device->holdRestartAfter(QStringLiteral("FW_UPDFLASH_REWRITE"));
    // A ready status lets this second update get past the wait for idle.
    device->emulated().setStatus(QStringLiteral("00000"));
    const QString savedKey = key();
    confirm();
    ASSERT_TRUE(waitUntil([&] { return device->restartHeld(); }, std::chrono::seconds(20)));
    op = updates().operationForKey(savedKey);
    ASSERT_TRUE(waitUntil([&] { return op->stage() == KvxUpdateStage::WaitingForLoader; }));
    EXPECT_FALSE(op->canCancel());
    EXPECT_FALSE(op->cancel());
    EXPECT_FALSE(op->isFinished());
    // cancel is refused here, so abandon is what ends the operation before the threads are waited
    // for.
    op->abandon();
    ASSERT_TRUE(waitForUpdateThreads());
    // Removes whatever the update journaled under the saved key, so later tests do not find it.
    KvxUpdateJournal().remove(savedKey);
}

TEST_F(UpdateFromFacts, AnUpdateThatCannotBeJournaledDoesNotStart)
{
    // The state directory cannot be made: a file stands where it would be.
    const QString journalDir = QFileInfo(KvxUpdateJournal::defaultPath()).absolutePath();
    // The journal's directory is removed and an empty file is created under its name, so the
    // directory cannot be created.
    QDir(journalDir).removeRecursively();
    QFile blocker(journalDir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000"));
    const int start = device->frames().size();
    confirm();
    ASSERT_TRUE(waitForSheets(2));
    ASSERT_TRUE(waitForUpdateThreads());
    // The blocking file is removed as soon as the update has ended, so that later journal use and
    // TearDown find the place free.
    QFile::remove(journalDir);
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
    EXPECT_TRUE(sheets()[1].alert.informativeText.contains(QStringLiteral("The update cannot be recorded")))
        << sheets()[1].alert.informativeText.toStdString();
    EXPECT_TRUE(sheets()[1].alert.informativeText.contains(journalDir)) << sheets()[1].alert.informativeText.toStdString();
    EXPECT_TRUE(sentSince(device, start).isEmpty());
    // Not even a status poll went out: the journal check fails before the wait for idle begins.
    EXPECT_EQ(device->commandTexts().mid(start).count(kStatus), 0);
    EXPECT_FALSE(printer()->updateInProgress());
}
