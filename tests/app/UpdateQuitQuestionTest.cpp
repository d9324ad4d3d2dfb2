// Quitting the window while a firmware update runs asks first; an update left unfinished by an
// earlier run is offered for resume.

#include "AppSessionFixture.h"

#include <QTest>

#include "ResumeUpdateSheet.h"
#include "UpdateProgressView.h"
#include "UpdateQuitGuard.h"

#include "platform/app/Resources.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateJournal.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Adds to the session fixture a way to find the sheet the window shows and a way to bring an
// update to its wait for Idle, and wipes the update journal after each test.
class UpdateQuitQuestionTest : public AppSessionFixture {
protected:
    void TearDown() override
    {
        // The base tear-down runs first; then every journal entry is removed, so one left behind,
        // as Quit Anyway leaves one, cannot make the next test's printer look interrupted.
        AppSessionFixture::TearDown();
        for (const KvxUpdateJournalEntry &entry : KvxUpdateJournal().entries())
            KvxUpdateJournal().remove(entry.keyUSBdevice);
    }

    // Waits for a message box that is window-modal and parented to the main window, that is, a
    // sheet; if several match, the last one listed wins. It returns null when none shows before
    // waitUntil gives up, and callers check for that with ASSERT_NE.
    QMessageBox *sheet()
    {
        QMessageBox *found = nullptr;
        waitUntil([&] {
            for (QMessageBox *box : visibleMessageBoxes())
                if (box->windowModality() == Qt::WindowModal && box->parentWidget() == &session->window())
                    found = box;
            return found != nullptr;
        });
        return found;
    }

    KvxUpdateOperations &updates() const { return session->registry().updateOperations(); }

    // A QX10 that prints, its update confirmed from the toolbar and waiting for Idle, no sheet left open.
    std::shared_ptr<KvxUpdateOperation> updateWaitingForIdle()
    {
        // Status 00001 reads as Printing, so the update halts at WaitingForIdle; the 60 ms restart
        // keeps any restart short once it goes on.
        openQX10(QStringLiteral("QX10:status=00001:restart_ms=60"));
        // A fatal assertion inside openQX10 only leaves openQX10, so the failure is checked here
        // and the helper returns null instead of going on with no printer.
        if (HasFatalFailure())
            return nullptr;
        session->window().actions()->updateFirmware()->trigger();
        QMessageBox *confirmation = sheet();
        if (!confirmation)
            return nullptr;
        // The second button is the one that confirms; its title carries the package version, so it
        // is picked by position, not by title.
        buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();
        // Exactly one running update is required before first() takes it.
        if (!waitUntil([&] { return updates().runningCount() == 1; }))
            return nullptr;
        auto operation = updates().runningOperations().first();
        // The operation is returned only once it waits for Idle and the confirmation has gone, so
        // a later sheet() call can only find the quit question; any timeout gives null.
        if (!waitUntil([&] { return operation->stage() == KvxUpdateStage::WaitingForIdle; })
            || !waitUntil([] { return visibleMessageBoxes().isEmpty(); }))
            return nullptr;
        return operation;
    }
};

}  // namespace

TEST_F(UpdateQuitQuestionTest, QuittingDuringAnUpdateAsksAndKeepUpdatingIsTheDefault)
{
    // The printer prints: the update waits for Idle, and keeps running while the question is asked.
    const auto operation = updateWaitingForIdle();
    ASSERT_TRUE(operation);
    // The journal is written as the stage is entered.
    ASSERT_TRUE(waitUntil([&] { return KvxUpdateJournal().entryForKey(operation->key()).has_value(); }));

    // close() answers false: the window stays while the question is asked as a sheet.
    EXPECT_FALSE(session->window().close());
    QMessageBox *question = sheet();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("An update of QX10, serial number QX10-000001 is running. Quitting now can leave the "
                                               "printer unusable until the update is finished."));
    EXPECT_EQ(buttonTitles(question), QStringList({QStringLiteral("Keep Updating"), QStringLiteral("Quit Anyway")}));
    // Keep Updating is the default button, so Enter keeps the update going.
    EXPECT_EQ(question->defaultButton(), buttonTitled(question, QStringLiteral("Keep Updating")));
    buttonTitled(question, QStringLiteral("Keep Updating"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    EXPECT_TRUE(session->window().isVisible());
    // Keep Updating leaves the operation as it was: still running and not abandoned.
    EXPECT_TRUE(operation->isRunning());
    EXPECT_FALSE(operation->wasAbandoned());

    // Escape means Keep Updating too.
    EXPECT_FALSE(session->window().close());
    question = sheet();
    ASSERT_NE(question, nullptr);
    // Escape on the sheet must also keep both the window and the update.
    QTest::keyClick(question, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    EXPECT_TRUE(session->window().isVisible());
    EXPECT_FALSE(operation->wasAbandoned());

    EXPECT_FALSE(session->window().close());
    question = sheet();
    ASSERT_NE(question, nullptr);
    buttonTitled(question, QStringLiteral("Quit Anyway"))->click();
    // Quit Anyway hides the window, and the running update is marked abandoned.
    ASSERT_TRUE(waitUntil([&] { return !session->window().isVisible(); }));
    EXPECT_TRUE(operation->wasAbandoned());
    // Left for the next start to resume.
    EXPECT_TRUE(KvxUpdateJournal().entryForKey(operation->key()).has_value());
}

TEST_F(UpdateQuitQuestionTest, TheQuestionClosesByItselfWhenTheUpdateEnds)
{
    const auto operation = updateWaitingForIdle();
    ASSERT_TRUE(operation);

    EXPECT_FALSE(session->window().close());
    ASSERT_NE(sheet(), nullptr);
    // The print ends; the update goes on to its end while the question is open.
    auto emulated = std::dynamic_pointer_cast<EmulatedPrinter>(bus().deviceAt(bus().attachedLocations().front()));
    ASSERT_TRUE(emulated);
    // 00000 reads as Idle, so the waiting update goes on through its remaining stages.
    emulated->setStatus(QStringLiteral("00000"));
    // The whole rest of the update gets up to 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return operation->isFinished(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(operation->succeeded()) << operation->failureReason().toStdString();
    // Only the result is left to answer; the window stays, and closes without a question now.
    QMessageBox *result = nullptr;
    // Exactly one visible box, and it is the success result: the quit question must already have
    // closed on its own, else two would be counted, and that count is printed on failure.
    ASSERT_TRUE(waitUntil([&] {
        const QList<QMessageBox *> boxes = visibleMessageBoxes();
        result = boxes.size() == 1 ? boxes.first() : nullptr;
        return result && result->text() == QStringLiteral("Firmware update was successful!");
    })) << visibleMessageBoxes().size();
    EXPECT_TRUE(session->window().isVisible());
    EXPECT_FALSE(operation->wasAbandoned());
    // The result box's first button dismisses it.
    result->buttons().value(0)->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    // With no update left, close() succeeds without asking.
    EXPECT_TRUE(session->window().close());
}

TEST_F(UpdateQuitQuestionTest, WithoutAnUpdateTheWindowClosesAtOnce)
{
    // A plain QX10 with no update started, so there is nothing to ask about.
    openQX10(QStringLiteral("QX10"));
    EXPECT_TRUE(session->window().close());
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());
}

TEST_F(UpdateQuitQuestionTest, APrinterInItsUpdateModeIsOfferedForResume)
{
    // Status FU00001 is the printer reporting its update mode, which by itself brings the resume
    // offer, with no command given.
    openQX10(QStringLiteral("QX10:status=FU00001"));
    QMessageBox *offer = sheet();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->text(), QStringLiteral("The firmware update of QX10, serial number QX10-000001 did not finish."));
    // Only the start of the informative text is checked; the rest of it is not pinned.
    EXPECT_TRUE(offer->informativeText().startsWith(QStringLiteral("Update interrupted at stage 2 of 3")));
    EXPECT_EQ(buttonTitles(offer), QStringList({QStringLiteral("Resume Update"), QStringLiteral("Later")}));
    buttonTitled(offer, QStringLiteral("Later"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    // Later starts nothing.
    EXPECT_EQ(updates().runningCount(), 0);
}

TEST_F(UpdateQuitQuestionTest, AfterLaterUpdateFirmwareOnTheInterruptedPrinterIsItsResume)
{
    // mode=update starts the printer in its update mode; the short restart lets the resumed update
    // finish quickly.
    openQX10(QStringLiteral("QX10:mode=update:restart_ms=60"));
    QMessageBox *offer = sheet();
    ASSERT_NE(offer, nullptr);
    buttonTitled(offer, QStringLiteral("Later"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));

    // Starting afresh would wait for an Idle that a printer in its update mode never reports.
    session->window().actions()->updateFirmware()->trigger();
    QMessageBox *again = sheet();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), QStringLiteral("The firmware update of QX10, serial number QX10-000001 did not finish."));
    // Here Resume starts the operation at once, with no confirmation, unlike the printer back on
    // its old firmware below.
    buttonTitled(again, QStringLiteral("Resume Update"))->click();
    ASSERT_TRUE(waitUntil([&] { return updates().runningCount() == 1; }));
    const auto operation = updates().runningOperations().first();
    // Both finished and no longer running are awaited before the result is read.
    ASSERT_TRUE(waitUntil([&] { return operation->isFinished() && !operation->isRunning(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(operation->succeeded()) << operation->failureReason().toStdString();
}

TEST_F(UpdateQuitQuestionTest, AResumeOfAPrinterBackOnItsOldFirmwareAsksForTheWholeUpdate)
{
    // The printer runs QX10_0100, the version the journal entry below records as the one before
    // the update.
    openQX10(QStringLiteral("QX10:fw=QX10_0100:restart_ms=60"));
    // An earlier run stopped while the image was on its way; the printer never took it.
    KvxPrinter *printer = printerAt(0);
    // A journal entry as an earlier run would leave it: stopped at sending-image, step 2, on the
    // way from QX10_0100 to QX10_0130. With the printer still on QX10_0100, the resume finds that
    // nothing reached it.
    KvxUpdateJournalEntry entry;
    entry.keyUSBdevice = printer->keyUSBdevice();
    entry.model = QStringLiteral("QX10");
    entry.printerSerialNumber = printer->printerSerialNumber();
    entry.stage = QStringLiteral("sending-image");
    entry.step = 2;
    entry.packageVersion = QStringLiteral("QX10_0130");
    entry.previousFirmwareVersion = QStringLiteral("QX10_0100");
    ASSERT_TRUE(KvxUpdateJournal().write(entry));

    session->window().actions()->updateFirmware()->trigger();
    QMessageBox *offer = sheet();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->text(), QStringLiteral("The firmware update of QX10, serial number QX10-000001 did not finish."));
    buttonTitled(offer, QStringLiteral("Resume Update"))->click();
    // Nothing of it reached the printer: the whole update again, after the usual confirmation.
    QMessageBox *confirmation = nullptr;
    // sheet() can still return the resume offer while it closes, so the wait goes on until the
    // visible sheet is the confirmation.
    ASSERT_TRUE(waitUntil([&] {
        confirmation = sheet();
        return confirmation && confirmation->text() == QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?");
    }));
    // Nothing runs until the repeated confirmation is answered.
    EXPECT_EQ(updates().runningCount(), 0);
    // It says why it asks again, and which printer it is about.
    EXPECT_TRUE(confirmation->informativeText().startsWith(
        QStringLiteral("The interrupted update never reached the printer's firmware: the printer still runs QX10_0100. "
                       "The whole update starts again from stage 1, so it is confirmed again.\n\n")))
        << confirmation->informativeText().toStdString();
    EXPECT_TRUE(confirmation->informativeText().endsWith(QStringLiteral("Printer: QX10, serial number QX10-000001")))
        << confirmation->informativeText().toStdString();
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();
    ASSERT_TRUE(waitUntil([&] { return updates().runningCount() == 1; }));
    const auto operation = updates().runningOperations().first();
    ASSERT_TRUE(waitUntil([&] { return operation->isFinished() && !operation->isRunning(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(operation->succeeded()) << operation->failureReason().toStdString();
    // The operation counts as confirmed, not resumed, and after its success no journal entry is
    // left for the printer.
    EXPECT_EQ(operation->origin(), KvxUpdateOperation::Origin::Confirmed);
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(entry.keyUSBdevice).has_value());
}

TEST_F(UpdateQuitQuestionTest, ThePanelsCancelStopsAWaitingUpdateAndSaysWhyItCannotLater)
{
    // The printer prints: the update waits for Idle with nothing sent. A restart takes it a minute.
    openQX10(QStringLiteral("QX10:status=00001:restart_ms=60000"));
    // restart_ms=60000 makes the loader wait last a minute, long enough to look at the panel while
    // Cancel is refused.
    session->window().actions()->updateFirmware()->trigger();
    QMessageBox *confirmation = sheet();
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();
    ASSERT_TRUE(waitUntil([&] { return updates().runningCount() == 1; }));
    const auto operation = updates().runningOperations().first();
    UpdateProgressView *view = nullptr;
    // Waits until the panel exists and its Cancel is enabled, which it is while nothing has been
    // sent.
    ASSERT_TRUE(waitUntil([&] {
        view = session->window().updateViewFor(operation->key());
        return view && view->cancelButton()->isEnabled();
    }));
    // The reason label is found by object name; isVisibleTo(view) judges it against the panel,
    // whether or not the window itself is on screen.
    auto *reason = view->findChild<QLabel *>(QStringLiteral("updateCancelReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_FALSE(reason->isVisibleTo(view));
    view->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return operation->isFinished() && !operation->isRunning(); }));
    // Cancelling ends the operation as cancelled and removes its journal entry, unlike Quit
    // Anyway, which keeps one.
    EXPECT_TRUE(operation->wasCancelled());
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(operation->key()).has_value());
    ASSERT_TRUE(waitUntil([&] { return view->hasEnded(); }));
    // Once the update has ended, the panel hides Cancel.
    EXPECT_FALSE(view->cancelButton()->isVisible());
    // A cancelled update is no failure to report.
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());

    // Told to enter its update mode, the printer restarts: from then on Cancel is disabled and says why.
    auto emulated = std::dynamic_pointer_cast<EmulatedPrinter>(bus().deviceAt(bus().attachedLocations().front()));
    ASSERT_TRUE(emulated);
    // Idle now, so the second update goes past WaitingForIdle and into the restart, where it waits
    // a minute for the loader.
    emulated->setStatus(QStringLiteral("00000"));
    session->window().actions()->updateFirmware()->trigger();
    confirmation = sheet();
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();
    std::shared_ptr<KvxUpdateOperation> second;
    // The wait holds until operationForKey gives an operation other than the cancelled one and
    // that new one waits for the loader.
    ASSERT_TRUE(waitUntil([&] {
        second = updates().operationForKey(operation->key());
        return second != operation && second && second->stage() == KvxUpdateStage::WaitingForLoader;
    }));
    // The panel follows the operation separately, so its shown stage is awaited on its own.
    ASSERT_TRUE(waitUntil([&] {
        view = session->window().updateViewFor(second->key());
        return view && view->shownStage() == KvxUpdateStage::WaitingForLoader;
    }));
    EXPECT_TRUE(view->cancelButton()->isVisible());
    EXPECT_FALSE(view->cancelButton()->isEnabled());
    // The disabled button's tooltip and the reason label both carry cancelRefusal().
    EXPECT_EQ(view->cancelButton()->toolTip(), KvxUpdateOperation::cancelRefusal());
    // ...in view too, not only in a tooltip.
    reason = view->findChild<QLabel *>(QStringLiteral("updateCancelReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisibleTo(view));
    EXPECT_EQ(reason->text(), KvxUpdateOperation::cancelRefusal());
    // abandon() ends the update without waiting out the minute-long restart; TearDown then clears
    // any journal entry.
    second->abandon();
}
