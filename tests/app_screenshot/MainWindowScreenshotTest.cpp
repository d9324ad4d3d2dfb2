#include "AppSession.h"
#include "MainWindow.h"
#include "ScreenshotSupport.h"
#include "PrinterDetailView.h"
#include "support/Wait.h"

#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Whether every printer's probe has settled: its thread ended and its command queue drained.
bool probesSettled(PrinterRegistry &registry)
{
    for (const auto &printer : registry.printers()) {
        if (printer->hasPendingWork())
            return false;
    }
    return true;
}

}  // namespace

TEST(MainWindowScreenshot, TwoEmulatedPrintersUnderXvfb)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it as `ctest -R app_screenshot` (under xvfb-run)";

    AppOptions options;
    options.simulate = true;  // the default setup: two QX30, the second one out of ribbon
    std::unique_ptr<AppSession> session = launchOnScreen(options, QSize(1100, 720));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();

    PrinterRegistry &registry = session->registry();
    PrinterListModel &list = *registry.controller();
    ASSERT_TRUE(waitUntil([&] { return list.rowCount() == 2; }));
    ASSERT_TRUE(waitUntilSettled([&] { return probesSettled(registry); }, std::chrono::seconds(30)));

    // What a person must see: both printers with their status, and the details of the first.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(list.index(row, PrinterListModel::ModelColumn).data().toString().isEmpty());
        EXPECT_FALSE(list.index(row, PrinterListModel::StatusColumn).data().toString().isEmpty());
    }
    PrinterDetailView &details = *window.detailView();
    ASSERT_EQ(details.printer(), list.printerAt(0).get());
    EXPECT_FALSE(window.showsEmptyState());

    EXPECT_GE(window.width(), 1000);
    ASSERT_NO_FATAL_FAILURE(saveScreenshot(&window, QStringLiteral("main-window.png")));
}
