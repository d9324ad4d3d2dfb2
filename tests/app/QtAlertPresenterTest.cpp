/*
 * Exercises QtAlertPresenter against a real, shown QMainWindow: window-modal sheets answered
 * through a callback, modal alerts answered by return value, non-modal notices capped in number,
 * and message boxes built straight from an Alert. Each test finds the boxes the presenter opened
 * through visibleMessageBoxes(), answers them by clicking a button found by its title or by a key
 * press, then polls with waitUntil for the result, because sheets and calls from other threads
 * deliver their answers later through the event loop. The fixture shows the window and hands it to
 * the presenter before every test, and closes every remaining box afterwards.
 */
#include "QtAlertPresenter.h"

#include "AppTestSupport.h"
#include "support/Wait.h"

#include "platform/app/MainQueue.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

class QtAlertPresenterTest : public testing::Test {
protected:
    // Showing the window before handing it to the presenter gives sheets a visible parent, and the
    // minimise tests start from this normal, shown state.
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("main"));
        window.resize(400, 300);
        window.show();
        presenter.setMainWindow(&window);
    }
    // Boxes left open, such as notices or unanswered sheets, would otherwise be counted by
    // visibleMessageBoxes() in the next test.
    void TearDown() override { closeAllMessageBoxes(); }

    // Tests compare a box's texts and buttons against a fresh call, so this must build the same
    // alert every time.
    static Alert confirmation()
    {
        Alert alert;
        alert.messageText = QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?");
        alert.informativeText = QStringLiteral("The printer may be permanently damaged if it is unplugged or loses "
                                               "power during the update process.");
        alert.buttons = {QStringLiteral("Cancel"), QStringLiteral("Update Firmware to 1.30")};
        return alert;
    }

    QMainWindow window;
    QtAlertPresenter presenter;
};

}  // namespace

TEST_F(QtAlertPresenterTest, SheetIsWindowModalOnTheMainWindowAndAnswersByButton)
{
    struct Answer {
        const char *how;
        int expected;
    };
    // Each pass opens a new sheet and answers it one way: Cancel is expected to give 1000, the
    // second button 1001, and Escape the same 1000 as Cancel.
    for (const Answer answer : {Answer{"Cancel", 1000}, Answer{"Update Firmware to 1.30", 1001}, Answer{"Escape", 1000}}) {
        SCOPED_TRACE(answer.how);
        std::optional<AlertResult> result;
        bool onMainThread = false;
        // The handler records whether it ran on the main thread; that flag is read only after
        // waitUntil has seen the result.
        presenter.beginSheet(confirmation(), [&](const AlertResult &r) {
            result = r;
            onMainThread = MainQueue::isMainThread();
        });
        // The sheet does not wait for the answer.
        EXPECT_FALSE(result);
        // The box appears asynchronously, so the test polls rather than looking right after
        // beginSheet returns.
        ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().size() == 1; }));
        QMessageBox *box = visibleMessageBoxes().first();
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->text(), confirmation().messageText);
        EXPECT_EQ(box->informativeText(), confirmation().informativeText);
        EXPECT_EQ(buttonTitles(box), confirmation().buttons);
        // The first button is the default one.
        EXPECT_EQ(box->defaultButton(), buttonTitled(box, QStringLiteral("Cancel")));
        EXPECT_EQ(box->checkBox(), nullptr);

        // Escape goes to the box as a key press; every other answer clicks the button whose title
        // equals the answer's text.
        if (QByteArray(answer.how) == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonTitled(box, QString::fromLatin1(answer.how))->click();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->returnCode, answer.expected);
        EXPECT_FALSE(result->suppressed);
        EXPECT_TRUE(onMainThread);
        // The box must be gone before the next pass, or that pass's wait for exactly one box would
        // see two.
        EXPECT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    }
}

TEST_F(QtAlertPresenterTest, SuppressionCheckboxIsReported)
{
    Alert alert;
    alert.messageText = QStringLiteral("Please power-cycle this printer now to complete the process!");
    alert.showsSuppressionButton = true;
    // runModal blocks until answered, so each pass registers the answering callback before the
    // call, once leaving the check box clear and once ticking it.
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        whenMessageBoxAppears([tick](QMessageBox *box) {
            ASSERT_NE(box->checkBox(), nullptr);
            EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Do not show this message again"));
            EXPECT_FALSE(box->checkBox()->isChecked());
            if (tick)
                box->checkBox()->click();
            // One standard button.
            EXPECT_EQ(buttonTitles(box), QStringList{QStringLiteral("OK")});
            buttonTitled(box, QStringLiteral("OK"))->click();
        });
        // Returns only after the callback has clicked OK, the single and therefore first button.
        const AlertResult result = presenter.runModal(alert);
        EXPECT_EQ(result.returnCode, kAlertFirstButtonReturn);
        EXPECT_EQ(result.suppressed, tick);
    }
}

TEST_F(QtAlertPresenterTest, ModelPictureIsTheIconAndTextsArePlain)
{
    Alert alert;
    // Markup in both texts must come back literally, which the plain text format guarantees.
    alert.messageText = QStringLiteral("<b>The Selected printer is unavailable (busy)!</b>");
    alert.informativeText = QStringLiteral("<i>reported</i> by <a href=\"x\">printer</a>");
    alert.iconName = QStringLiteral("AppTestPicture");
    // createMessageBox builds the box without showing it; the unique_ptr deletes it when the test
    // ends.
    std::unique_ptr<QMessageBox> box(QtAlertPresenter::createMessageBox(alert, &window));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_EQ(informative->text(), alert.informativeText);
    EXPECT_FALSE(box->iconPixmap().isNull());
    // The picture named by iconName is expected at 64 by 64 device-independent pixels.
    EXPECT_EQ(box->iconPixmap().deviceIndependentSize().toSize(), QSize(64, 64));

    // A picture that does not exist leaves the application's icon (none in the tests).
    alert.iconName = QStringLiteral("NoSuchPicture");
    std::unique_ptr<QMessageBox> plain(QtAlertPresenter::createMessageBox(alert, &window));
    EXPECT_TRUE(plain->iconPixmap().isNull());

    // Text a printer reported is bounded.
    alert.messageText = QString(5000, QLatin1Char('x'));
    std::unique_ptr<QMessageBox> longBox(QtAlertPresenter::createMessageBox(alert, &window));
    // A 5000-character message must come back at most 2001 characters long.
    EXPECT_LE(longBox->text().size(), 2001);
}

TEST_F(QtAlertPresenterTest, NoticesBlockNothingAndDoNotPileUp)
{
    Alert error;
    error.messageText = QStringLiteral("Communication error");
    // showNotice returns without waiting, so the box is checked straight away, with no polling.
    presenter.showNotice(error);
    // Returned at once, the notice is on screen and blocks nothing.
    ASSERT_EQ(visibleMessageBoxes().size(), 1);
    EXPECT_EQ(visibleMessageBoxes().first()->windowModality(), Qt::NonModal);
    EXPECT_FALSE(QApplication::activeModalWidget());

    // The same error again does not add a box.
    presenter.showNotice(error);
    EXPECT_EQ(visibleMessageBoxes().size(), 1);

    // Ten distinct messages, L400 to L409, on top of the one already shown; the count must stop at
    // exactly kMaximumNotices.
    for (int i = 0; i < 10; ++i) {
        Alert other;
        other.messageText = QStringLiteral("Internal error L%1").arg(400 + i);
        presenter.showNotice(other);
    }
    EXPECT_EQ(visibleMessageBoxes().size(), QtAlertPresenter::kMaximumNotices);

    // Dismissing one makes room for the next.
    QMessageBox *communication = nullptr;
    // The boxes come in no fixed order, so the first notice is found by its text.
    for (QMessageBox *box : visibleMessageBoxes()) {
        if (box->text() == error.messageText)
            communication = box;
    }
    ASSERT_NE(communication, nullptr);
    buttonTitled(communication, QStringLiteral("OK"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().size() == QtAlertPresenter::kMaximumNotices - 1; }));
    // A dismissed notice no longer counts as a duplicate, so the same error fills the freed slot.
    presenter.showNotice(error);
    EXPECT_EQ(visibleMessageBoxes().size(), QtAlertPresenter::kMaximumNotices);
}

TEST_F(QtAlertPresenterTest, CallsFromOtherThreadsAreShownOnTheMainThread)
{
    // A notice and a sheet from a worker return at once and appear on the main thread.
    Alert notice;
    notice.messageText = QStringLiteral("Communication error");
    std::optional<AlertResult> sheetResult;
    // The worker is joined before any box is looked for, so both calls must return without waiting
    // on the main thread, which is blocked in join.
    std::thread worker([&] {
        presenter.showNotice(notice);
        presenter.beginSheet(confirmation(), [&](const AlertResult &r) { sheetResult = r; });
    });
    worker.join();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().size() == 2; }));
    // The two boxes come in no fixed order, so the sheet is told from the notice by its window
    // modality.
    QMessageBox *sheet = visibleMessageBoxes().last()->windowModality() == Qt::WindowModal ? visibleMessageBoxes().last()
                                                                                          : visibleMessageBoxes().first();
    buttonTitled(sheet, QStringLiteral("Update Firmware to 1.30"))->click();
    ASSERT_TRUE(waitUntil([&] { return sheetResult.has_value(); }));
    EXPECT_EQ(sheetResult->returnCode, kAlertSecondButtonReturn);
    // Clears the notice so the modal alert below is the only box the callback answers.
    closeAllMessageBoxes();

    // A modal alert from a worker waits there for the answer given on the main thread.
    // (The box runs in its own event loop on the main thread: it is answered from there.)
    std::atomic<int> modalCode{0};
    // Clicking while modalCode is still 0 shows the worker is still blocked inside runModal.
    whenMessageBoxAppears([&](QMessageBox *box) {
        EXPECT_EQ(modalCode.load(), 0);
        buttonTitled(box, QStringLiteral("Update Firmware to 1.30"))->click();
    });
    // modalCode is atomic because the worker writes it while the main thread polls it.
    std::thread asker([&] { modalCode = presenter.runModal(confirmation()).returnCode; });
    // Polling runs the main thread's event loop, where the box is shown and answered; joining
    // first would block that loop and leave the worker waiting forever.
    ASSERT_TRUE(waitUntil([&] { return modalCode.load() != 0; }));
    asker.join();
    EXPECT_EQ(modalCode.load(), kAlertSecondButtonReturn);
}

TEST_F(QtAlertPresenterTest, ASheetWaitsWhileTheWindowIsMinimisedAndNeverRestoresIt)
{
    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window.isMinimized(); }));
    std::optional<AlertResult> result;
    // While the window is minimised, beginSheet holds the sheet back: the user counts as away, no
    // box appears and the window stays minimised.
    presenter.beginSheet(confirmation(), [&](const AlertResult &r) { result = r; });
    EXPECT_TRUE(presenter.userIsAway());
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());
    EXPECT_TRUE(window.isMinimized());

    // The user brings the window back: the sheet is there.
    window.showNormal();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().size() == 1; }));
    buttonTitled(visibleMessageBoxes().first(), QStringLiteral("Update Firmware to 1.30"))->click();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->returnCode, kAlertSecondButtonReturn);
}

TEST_F(QtAlertPresenterTest, WhenASheetClosesTheSheetThatRemainsTakesTheKeyboard)
{
    // The window has to hold the keyboard first for focus to pass to the sheets and come back to
    // it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Alert first = confirmation();
    first.messageText = QStringLiteral("first");
    Alert second = confirmation();
    second.messageText = QStringLiteral("second");
    // Empty handlers, since only keyboard focus is checked here.
    presenter.beginSheet(first, {});
    presenter.beginSheet(second, {});
    QMessageBox *firstBox = nullptr;
    QMessageBox *secondBox = nullptr;
    // Boxes are told apart by text; any box not titled first is taken as the second.
    ASSERT_TRUE(waitUntil([&] {
        for (QMessageBox *box : visibleMessageBoxes())
            (box->text() == QStringLiteral("first") ? firstBox : secondBox) = box;
        return firstBox && secondBox;
    }));
    buttonTitled(secondBox, QStringLiteral("Cancel"))->click();
    // On failure, prints the class name of whichever window holds the keyboard instead, or none.
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == firstBox; }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // With no sheet left, the window has the keyboard again.
    buttonTitled(firstBox, QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
}

TEST_F(QtAlertPresenterTest, AWithdrawnSheetClosesAndIsAnsweredAsDismissed)
{
    // On screen: closed, its handler told as by Escape.
    std::optional<AlertResult> shown;
    // Unlike beginSheet, openSheet returns an id by which the sheet can later be withdrawn.
    const int onScreen = presenter.openSheet(confirmation(), [&](const AlertResult &r) { shown = r; });
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().size() == 1; }));
    presenter.withdrawSheet(onScreen);
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
    // Withdrawal answers with the first-button code, the same code Escape gives.
    EXPECT_EQ(shown->returnCode, kAlertFirstButtonReturn);
    EXPECT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));

    // Waiting for the user: dropped, and never shown.
    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window.isMinimized(); }));
    std::optional<AlertResult> waiting;
    const int waitingSheet = presenter.openSheet(confirmation(), [&](const AlertResult &r) { waiting = r; });
    presenter.withdrawSheet(waitingSheet);
    // A sheet that never reached the screen is answered at once, with no polling.
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->returnCode, kAlertFirstButtonReturn);
    window.showNormal();
    ASSERT_TRUE(waitUntil([&] { return !window.isMinimized(); }));
    // One more pass of the event loop gives a held-back sheet its chance to appear before checking
    // that none did.
    QCoreApplication::processEvents();
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());
    // A sheet answered already is left alone.
    presenter.withdrawSheet(onScreen);
}
