// File → Refresh Printer Status: how often the window's status watch asks the printers, kept with the
// preferences, and overridden for one run by --poll.

#include "AppSessionFixture.h"

#include "DesktopNotifications.h"
#include "StatusPollMenu.h"

#include "platform/app/Preferences.h"
#include "printers/device/StatusWatch.h"

#include <QMenu>
#include <QMenuBar>

using namespace std::chrono_literals;

namespace {

class StatusPollMenuTest : public AppSessionFixture {
protected:
    void TearDown() override
    {
        AppSessionFixture::TearDown();
        Preferences::setStatusPollSeconds(StatusPollMenu::kDefaultSeconds);
    }

    void openWith(std::optional<double> pollSeconds)
    {
        AppOptions options;
        options.simulate = true;
        options.simSetup = QStringLiteral("QX30");
        options.pollSeconds = pollSeconds;
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
    }

    QString checkedEntry() const
    {
        for (QAction *action : session->statusPollMenu().menu()->actions()) {
            if (action->isChecked())
                return action->text();
        }
        return QString();
    }
};

}  // namespace

TEST_F(StatusPollMenuTest, TheChoiceAppliesAtOnceAndIsKeptWhileAPollOptionHoldsForItsRunOnly)
{
    ASSERT_NO_FATAL_FAILURE(openWith(std::nullopt));
    // Every 10 s unless chosen otherwise, beside the notifications switch in the File menu.
    EXPECT_EQ(session->statusWatch().interval(), 10s);
    EXPECT_EQ(checkedEntry(), QStringLiteral("Every 10 s"));
    QMenu *file = session->window().menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    const QList<QAction *> fileActions = file->actions();
    const qsizetype notifications = fileActions.indexOf(session->notifications().showNotificationsAction());
    ASSERT_GE(notifications, 0);
    EXPECT_EQ(fileActions.value(notifications + 1), session->statusPollMenu().menuAction());
    EXPECT_EQ(session->statusPollMenu().menuAction()->text(), QStringLiteral("Refresh Printer Status"));

    // Never: nothing is scheduled; then every 30 s, kept for the next start.
    session->statusPollMenu().actionFor(0)->trigger();
    EXPECT_EQ(session->statusWatch().interval(), 0ms);
    EXPECT_FALSE(session->statusWatch().isAsking());
    session->statusPollMenu().actionFor(30)->trigger();
    EXPECT_EQ(session->statusWatch().interval(), 30s);
    EXPECT_TRUE(session->statusWatch().isAsking());
    session.reset();
    ASSERT_NO_FATAL_FAILURE(openWith(std::nullopt));
    EXPECT_EQ(session->statusWatch().interval(), 30s);
    EXPECT_EQ(checkedEntry(), QStringLiteral("Every 30 s"));
    session.reset();

    // --poll for one run: shown as its own entry, the kept choice untouched.
    ASSERT_NO_FATAL_FAILURE(openWith(0.5));
    EXPECT_EQ(session->statusWatch().interval(), 500ms);
    EXPECT_EQ(checkedEntry(), QStringLiteral("Every 0.5 s"));
    EXPECT_EQ(Preferences::statusPollSeconds(StatusPollMenu::kDefaultSeconds), 30.0);
}
