// While an update waits for the printer to be Idle, its panel says what the printer reports and what it
// needs, and follows the printer as that changes.

#include "AppSessionFixture.h"

#include "UpdateProgressView.h"

#include "printers/update/KvxUpdateJournal.h"

#include <QMessageBox>

// Uses the plain session fixture, which has no journal clean-up, so the test removes its own entry
// at the end.
TEST_F(AppSessionFixture, AWaitingUpdateSaysWhatThePrinterNeeds)
{
    // Status 01200 reads as Ribbon End, so the confirmed update stops at WaitingForIdle.
    openQX10(QStringLiteral("QX10:status=01200:restart_ms=60"));
    session->window().actions()->updateFirmware()->trigger();
    QMessageBox *confirmation = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const QList<QMessageBox *> boxes = visibleMessageBoxes();
        // The only box expected here is the confirmation; its second button confirms.
        confirmation = boxes.isEmpty() ? nullptr : boxes.first();
        return confirmation != nullptr;
    }));
    confirmation->buttons().value(1)->click();
    KvxUpdateOperations &updates = session->registry().updateOperations();
    ASSERT_TRUE(waitUntil([&] { return updates.runningCount() == 1; }));
    const auto operation = updates.runningOperations().first();
    UpdateProgressView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = session->window().updateViewFor(operation->key());
        return view && view->shownStage() == KvxUpdateStage::WaitingForIdle;
    }));

    auto emulated = std::dynamic_pointer_cast<EmulatedPrinter>(bus().deviceAt(bus().attachedLocations().front()));
    ASSERT_TRUE(emulated);
    struct Case {
        const char *status;
        QString advice;
    };
    // Each status is set in turn and the panel's advice must follow within ten seconds; Ribbon End
    // adds a remedy, while Printing only says the update will go on.
    const Case cases[] = {
        {"01200", QStringLiteral("The printer reports \u201cRibbon End\u201d. Replace the ribbon. The update goes on by itself "
                                 "once the printer is Idle.")},
        {"00001", QStringLiteral("The printer reports \u201cPrinting\u201d. The update goes on by itself once the printer "
                                 "is Idle.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        emulated->setStatus(QString::fromLatin1(c.status));
        EXPECT_TRUE(waitUntil([&] { return view->waitingAdviceText() == c.advice; }, std::chrono::seconds(10)))
            << view->waitingAdviceText().toStdString();
    }

    // Idle: the update goes on and the advice is gone.
    emulated->setStatus(QStringLiteral("00000"));
    // Status 00000 is Idle, so the update runs to its end.
    ASSERT_TRUE(waitUntil([&] { return operation->isFinished(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(operation->succeeded()) << operation->failureReason().toStdString();
    ASSERT_TRUE(waitUntil([&] { return view->hasEnded(); }));
    EXPECT_TRUE(view->waitingAdviceText().isEmpty());
    // Closes the result box and removes any journal entry under this printer's key.
    closeAllMessageBoxes();
    KvxUpdateJournal().remove(operation->key());
}
