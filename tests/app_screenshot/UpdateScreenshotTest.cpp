#include "AppSession.h"
#include "MainWindow.h"
#include "ScreenshotSupport.h"
#include "UpdateProgressView.h"
#include "support/Wait.h"

#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>


// The second of two printers being updated, as a person sees it while its image goes out: the panel
// with the stages and the bytes sent, above the table and the details of the first printer.
TEST(UpdateScreenshot, SecondPrinterSendingItsImageUnderXvfb)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it as `ctest -R app_screenshot` (under xvfb-run)";

    AppOptions options;
    options.simulate = true;
    // Realistic restarts; the image link slow enough that its transfer is on screen for seconds.
    options.simSetup = QStringLiteral("QX20,QX10:timing=realistic:rate=2000");
    options.models = {QStringLiteral("QX10"), QStringLiteral("QX20")};
    std::unique_ptr<AppSession> session = launchOnScreen(options, QSize(1100, 760));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();

    PrinterRegistry &registry = session->registry();
    PrinterListModel &list = *registry.controller();
    ASSERT_TRUE(waitUntil([&] {
        KvxPrinter *printer = list.printerAt(1).get();
        return list.rowCount() == 2 && printer && !printer->isProbing() && !printer->firmwareVersion().isEmpty()
            && !printer->printerSerialNumber().isEmpty();
    }, std::chrono::seconds(30)));
    const QString key = list.printerAt(1)->keyUSBdevice();

    // Update Firmware… from the second printer's row, confirmed.
    ASSERT_NO_FATAL_FAILURE(startUpdateFromRow(window, 1));

    // Through the first restart to the image transfer.
    UpdateProgressView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = window.updateViewFor(key);
        // Part of the image on its way: the bar has moved.
        return view && view->shownStage() == KvxUpdateStage::SendingImage && view->transferBar()->isEnabled()
            && view->transferBar()->value() > 0;
    }, std::chrono::seconds(60)));
    EXPECT_TRUE(view->transferBar()->text().contains(QStringLiteral("Firmware image"))) << view->transferBar()->text().toStdString();
    EXPECT_EQ(view->stateOf(KvxUpdateStage::WaitingForLoader), UpdateProgressView::StageState::Done);
    EXPECT_TRUE(view->titleText().contains(QStringLiteral("QX10, serial number "))) << view->titleText().toStdString();
    EXPECT_FALSE(window.showsEmptyState());
    EXPECT_EQ(list.rowCount(), 2);

    ASSERT_NO_FATAL_FAILURE(saveScreenshot(&window, QStringLiteral("update-in-progress.png")));

    // The run ends mid-update: the update is left for a resume, which this test does not want.
    session.reset();
    KvxUpdateJournal().remove(key);
}
