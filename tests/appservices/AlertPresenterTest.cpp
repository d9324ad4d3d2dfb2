/*
 * Tests the recording alert presenter and the process-wide presenter slot. The recording presenter
 * keeps every alert it is given, tagged as modal, notice or sheet in call order, and answers each
 * with the result last passed to setAnswer. A sheet returns at once and calls its completion
 * later, always on the main thread, even when a worker began it. AlertPresenter::current() is
 * checked to return a usable presenter after setCurrent(nullptr), and to keep working while other
 * threads call it during a series of replacements.
 */
#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Only the message and buttons vary between calls; the informative text and the shown suppression
// checkbox stay fixed, so the recorded alerts can be checked field by field against what was
// passed in.
Alert alertWith(const QString &message, const QStringList &buttons = {})
{
    Alert alert;
    alert.messageText = message;
    alert.informativeText = QStringLiteral("informative");
    alert.buttons = buttons;
    alert.showsSuppressionButton = true;
    return alert;
}

}  // namespace

TEST(RecordingAlertPresenter, RecordsEveryAlertAndAnswersAsConfigured)
{
    RecordingAlertPresenter presenter;
    // Default answer: the first button, not suppressed.
    const AlertResult first = presenter.runModal(alertWith(QStringLiteral("one")));
    EXPECT_EQ(first.returnCode, kAlertFirstButtonReturn);
    EXPECT_FALSE(first.suppressed);

    // From here on every answer is the second button with the suppression box ticked, until
    // setAnswer is called again.
    presenter.setAnswer({kAlertSecondButtonReturn, true});
    const AlertResult second = presenter.runModal(alertWith(QStringLiteral("two"), {"Update", "Cancel"}));
    EXPECT_EQ(second.returnCode, kAlertSecondButtonReturn);
    EXPECT_TRUE(second.suppressed);
    presenter.showNotice(alertWith(QStringLiteral("three")));

    // The record keeps call order and kind: the modal "one", the modal "two" and the notice
    // "three" give three entries, indexed 0 to 2.
    const auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].kind, RecordingAlertPresenter::Shown::Modal);
    EXPECT_EQ(shown[1].kind, RecordingAlertPresenter::Shown::Modal);
    EXPECT_EQ(shown[1].alert.messageText, QStringLiteral("two"));
    EXPECT_EQ(shown[1].alert.buttons, QStringList({"Update", "Cancel"}));
    EXPECT_TRUE(shown[1].alert.showsSuppressionButton);
    EXPECT_EQ(shown[2].kind, RecordingAlertPresenter::Shown::Notice);
    EXPECT_EQ(shown[2].alert.messageText, QStringLiteral("three"));

    // clear() empties the record but leaves the configured answer as it is.
    presenter.clear();
    EXPECT_TRUE(presenter.shown().isEmpty());
}

TEST(RecordingAlertPresenter, SheetAnswersLaterOnTheMainThread)
{
    RecordingAlertPresenter presenter;
    presenter.setAnswer({kAlertSecondButtonReturn, false});
    // Stays empty until the completion runs; the completion is queued for the main thread, so the
    // test has to wait for it.
    std::optional<AlertResult> answer;
    bool onMain = false;
    presenter.beginSheet(alertWith(QStringLiteral("sheet")), [&](const AlertResult &result) {
        onMain = MainQueue::isMainThread();
        answer = result;
    });
    EXPECT_FALSE(answer.has_value());  // begins and returns; the user answers later
    // The answer is fixed when the sheet begins, so the completion still gets the second button,
    // not the third.
    presenter.setAnswer({kAlertThirdButtonReturn, true});  // does not change a sheet already shown

    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(answer->returnCode, kAlertSecondButtonReturn);
    ASSERT_EQ(presenter.shown().size(), 1);
    EXPECT_EQ(presenter.shown()[0].kind, RecordingAlertPresenter::Shown::Sheet);

    // A sheet begun on a worker answers on the main thread as well.
    bool workerSheetOnMain = false;
    bool workerSheetDone = false;
    // join() only means the sheet was begun; its completion is still queued for the main thread,
    // hence the wait that follows.
    std::thread worker([&] {
        presenter.beginSheet(alertWith(QStringLiteral("from worker")), [&](const AlertResult &) {
            workerSheetOnMain = MainQueue::isMainThread();
            workerSheetDone = true;
        });
    });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return workerSheetDone; }));
    EXPECT_TRUE(workerSheetOnMain);
}

TEST(AlertPresenter, CurrentIsNeverNullAndSwapsSafely)
{
    // Some presenter is there from the start, and clearing it brings back a recording one.
    AlertPresenter::setCurrent(nullptr);
    // After clearing the slot, current() still returns a presenter, and it is a recording one.
    EXPECT_NE(dynamic_cast<RecordingAlertPresenter *>(&AlertPresenter::current()), nullptr);

    auto mine = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::setCurrent(mine);
    EXPECT_EQ(&AlertPresenter::current(), mine.get());

    // Threads keep using the presenter they got while it is replaced.
    std::atomic<bool> stop{false};
    // Three threads keep calling current().showNotice while the main thread installs 20
    // replacements; every replacement stays owned by the vector until the end of the test.
    std::vector<std::thread> users;
    for (int i = 0; i < 3; ++i) {
        users.emplace_back([&] {
            while (!stop)
                AlertPresenter::current().showNotice(alertWith(QStringLiteral("busy")));
        });
    }
    std::vector<std::shared_ptr<RecordingAlertPresenter>> replacements;
    for (int i = 0; i < 20; ++i) {
        replacements.push_back(std::make_shared<RecordingAlertPresenter>());
        AlertPresenter::setCurrent(replacements.back());
    }
    stop = true;
    for (auto &user : users)
        user.join();
    // Once the users have stopped, the last presenter installed is the one current() returns.
    EXPECT_EQ(&AlertPresenter::current(), replacements.back().get());
    AlertPresenter::setCurrent(mine);
}
