/*
 * Tests AppDelegate on an AppSessionFixture session with emulated QX30 printers. They cover the
 * version stored at launch, the selection being forced back to row 0, selection notices from other
 * senders being ignored, prepareForTermination called twice, and quitting. Most checks read the
 * log lines the delegate writes, picked out through logLinesContaining. The quit tests run in a
 * child process because quitting ends the event loop for good.
 */
#include "AppSessionFixture.h"

#include "platform/app/Preferences.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

using AppDelegateTest = AppSessionFixture;

// Builds an INFO log line the way the log prints it: the program prefix in front and a newline at
// the end.
QString info(const QString &message)
{
    return QStringLiteral("INFO: KVX Printer Utility: ") + message + QLatin1Char('\n');
}

// "selecting row 0" also matches "really selecting row 0", so both kinds of selection line are
// picked out.
const QStringList kSelectionLines = {QStringLiteral("rows = "), QStringLiteral("selecting row 0")};

}  // namespace

TEST_F(AppDelegateTest, RecordsTheVersionAtLaunch)
{
    const QString original = QCoreApplication::applicationVersion();
    AppDelegate delegate(nullptr);
    // With an empty application version, onLaunched stores "Unknown Version". The original version
    // is restored afterwards so later tests are unaffected.
    for (const auto &[version, stored] : {std::pair{QStringLiteral("2.4.1"), QStringLiteral("2.4.1")},
                                          std::pair{QString(), QStringLiteral("Unknown Version")}}) {
        QCoreApplication::setApplicationVersion(version);
        delegate.onLaunched();
        EXPECT_EQ(Preferences::stringForKey(QStringLiteral("CFBundleShortVersionString")), stored);
    }
    QCoreApplication::setApplicationVersion(original);
}

TEST_F(AppDelegateTest, ClickingAnotherRowReturnsTheSelectionToRowZero)
{
    open(QStringLiteral("QX30,QX30,QX30"), 3);
    ASSERT_EQ(AppDelegate::selectedRow(&table()), 0);
    clearLog();

    // The cell at row 2, column 2; clicking its center selects row 2.
    const QRect row2 = table().visualRect(list().index(2, 2));
    ASSERT_TRUE(row2.isValid());
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, row2.center());

    // The click first logs row 2 as selected. The delegate then reselects row 0, which brings a
    // second notice and its own pair of lines.
    EXPECT_EQ(logLinesContaining(kSelectionLines),
              QStringList({info(QStringLiteral("rows = 3; selected row = 2")), info(QStringLiteral("really selecting row 0")),
                           info(QStringLiteral("rows = 3; selected row = 0")), info(QStringLiteral("really selecting row 0"))}));
    EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
    EXPECT_EQ(session->registry().selectedPrinter().get(), printerAt(0));
    EXPECT_EQ(session->window().detailView()->printer(), printerAt(0));
}

TEST_F(AppDelegateTest, NoSelectionSelectsRowZero)
{
    open(QStringLiteral("QX30,QX30"), 2);
    clearLog();
    table().selectionModel()->clearSelection();

    // The change to row 0 brings its own notice, whose two lines come in between.
    EXPECT_EQ(logLinesContaining(kSelectionLines),
              QStringList({info(QStringLiteral("rows = 2; selected row = -1")), info(QStringLiteral("selecting row 0")),
                           info(QStringLiteral("rows = 2; selected row = 0")), info(QStringLiteral("really selecting row 0")),
                           info(QStringLiteral("really selecting row 0"))}));
    EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
}

TEST_F(AppDelegateTest, SelectionNoticeOfSomethingElseIsIgnored)
{
    open(QStringLiteral("QX30,QX30"), 2);
    clearLog();
    // Neither the window nor null is the table, so both notices are ignored and nothing is logged.
    session->delegate().onTableSelectionChanged(&session->window());
    session->delegate().onTableSelectionChanged(nullptr);
    EXPECT_TRUE(logLinesContaining(kSelectionLines).isEmpty());
}

TEST_F(AppDelegateTest, PrepareForTerminationTwiceIsHarmless)
{
    open(QStringLiteral("QX30,QX30"), 2);
    int announcements = 0;
    QObject::connect(&session->registry(), &PrinterRegistry::printersChanged, [&] { ++announcements; });
    clearLog();

    session->delegate().prepareForTermination();
    session->delegate().prepareForTermination();

    // The second call logs its entry line again (two DEBUG2 lines) but does not tear down a second
    // time, so printersChanged fires once.
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_TRUE(session->registry().printers().isEmpty());
    EXPECT_EQ(PrinterRegistry::sharedNotificationPort(), nullptr);
    EXPECT_EQ(logLinesContaining({QStringLiteral("inside -[PXPrinters prepareForTermination]")}),
              QStringList(2, QStringLiteral("DEBUG2: KVX Printer Utility: inside -[PXPrinters prepareForTermination]\n")));
    // The window shows the empty list; a printer arriving now is not taken up.
    EXPECT_TRUE(session->window().showsEmptyState());
    // After teardown a quit request ends at once. Only the application itself, not the window,
    // counts as the sender for quitting after the last window closes.
    EXPECT_EQ(session->delegate().onQuitRequested(qApp), AppDelegate::TerminateNow);
    EXPECT_TRUE(session->delegate().quitsAfterLastWindowClosed(qApp));
    EXPECT_FALSE(session->delegate().quitsAfterLastWindowClosed(&session->window()));
}

// Quitting ends the process's event loop for good, so each of these runs in a child process.
class AppQuitTest : public AppSessionFixture {
protected:
    // Runs the launched application until it quits (or a watchdog ends it); exit status 0 when it quit
    // by itself and was torn down on the way.
    [[noreturn]] void runUntilQuit(const std::function<void()> &howToQuit)
    {
        // The quit action runs on the first event-loop pass. A 20-second watchdog exits with 3 so
        // a hung loop cannot stall the suite. _Exit skips destructors and reports through the exit
        // code alone.
        open(QStringLiteral("QX30,QX30"), 2);
        session->launch(qApp);
        QTimer::singleShot(0, qApp, howToQuit);
        QTimer::singleShot(20000, qApp, [] { std::_Exit(3); });
        const int status = QApplication::exec();
        const bool tornDown = list().rowCount() == 0
            && logLinesContaining({QStringLiteral("inside -[PXPrinters applicationShouldTerminate:]")}).size() == 1;
        std::_Exit(status == 0 && tornDown ? 0 : 1);
    }
};

TEST_F(AppQuitTest, ClosingTheWindowQuits)
{
    // The threadsafe style runs the child as a new execution of the test binary, not as a fork of
    // this already running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runUntilQuit([this] { session->window().close(); }), testing::ExitedWithCode(0), "");
}

TEST_F(AppQuitTest, QuitCommandQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runUntilQuit([this] { session->window().actions()->quit()->trigger(); }), testing::ExitedWithCode(0), "");
}
