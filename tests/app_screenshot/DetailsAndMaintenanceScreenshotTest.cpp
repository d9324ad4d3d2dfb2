/*
 * Launches the application on three emulated printers (QX10, QX20, QX10 with its own status) and
 * waits until every row has settled and knows its lifetime counter. It then opens row 2's details
 * in a separate window, saves a picture of it and closes it. Next it triggers Reset Counter A and
 * saves a picture of the question. Finally it answers Cancel.
 */
#include "AppSession.h"
#include "MaintenanceCommands.h"
#include "MainWindow.h"
#include "PrinterActions.h"
#include "PrinterDetailView.h"
#include "ScreenshotSupport.h"
#include "support/Wait.h"

#include "AlertSubject.h"
#include "printers/device/KvxModels.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>


// The details of the printer in row 2 in their own window beside the main window (whose selection
// stays on row 0), and the question a counter reset asks first.
TEST(DetailsAndMaintenanceScreenshot, RowTwoDetailsAndTheCounterResetQuestionUnderXvfb)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it as `ctest -R app_screenshot` (under xvfb-run)";

    // The models this run drives come back afterwards, for the other screenshots.
    const QStringList drivenModels = KvxModels::current().drivenModels;
    // The guard runs on every exit from the test, including an early return from a failed ASSERT;
    // the setter's error text is not checked.
    const auto restoreModels = qScopeGuard([&] {
        QString ignored;
        KvxModels::setDrivenModels(drivenModels, &ignored);
    });
    AppOptions options;
    options.simulate = true;
    options.simSetup = QStringLiteral("QX10,QX20,QX10:status=01200");
    options.models = {QStringLiteral("QX10"), QStringLiteral("QX20")};
    std::unique_ptr<AppSession> session = launchOnScreen(options, QSize(1100, 720));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();
    PrinterListModel &list = *session->registry().controller();
    ASSERT_TRUE(waitUntilSettled([&] {
        for (int row = 0; row < 3; ++row) {
            KvxPrinter *printer = list.printerAt(row).get();
            // `printerAt` can be null before a row exists, so the null check comes before any call
            // on the printer.
            if (!printer || printer->hasPendingWork() || printer->lifetimeCounter().isEmpty())
                return false;
        }
        return list.rowCount() == 3;
    }, std::chrono::seconds(30)));

    KvxPrinter *third = list.printerAt(2).get();
    window.showDetailsWindow(third);
    ASSERT_EQ(window.detailsWindows().size(), 1);
    PrinterDetailView *details = window.detailsWindows().first();
    EXPECT_EQ(details->printer(), third);
    // Opening a details window must not move the main detail view off row 0.
    EXPECT_EQ(window.detailView()->printer(), list.printerAt(0).get());
    QWidget *detailsWindow = details->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detailsWindow, 10000));
    ASSERT_NO_FATAL_FAILURE(saveScreenshot(detailsWindow, QStringLiteral("details-window-row-2.png")));
    detailsWindow->close();

    // Reset Counter A of the first printer: the question, naming it, before anything is sent.
    window.actions()->resetCounterA()->trigger();
    // The expected text comes from the same functions the application uses, so the match follows
    // whatever name the printer is given.
    const QString question = MaintenanceCommands::counterQuestion(AlertSubject::nameOf(list.printerAt(0).get()), 'A');
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleBoxWithText(question)) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box, 10000));
    ASSERT_NO_FATAL_FAILURE(saveScreenshot(box, QStringLiteral("maintenance-confirmation.png")));
    // Matches the literal "Cancel", so the reset is declined and no counter command goes out;
    // under a translation no button would match.
    for (QAbstractButton *button : box->buttons())
        if (button->text() == QStringLiteral("Cancel"))
            button->click();
}
