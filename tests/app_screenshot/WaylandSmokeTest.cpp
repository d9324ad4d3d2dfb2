// The window under a Wayland compositor (weston, headless): it lists the emulated printers and runs a
// firmware update through to its success sheet, as on X. Run with `ctest -R app_wayland`
// (run-under-weston.sh starts the compositor); skipped on any other platform.

#include "ScreenshotSupport.h"

#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/update/KvxUpdateOperations.h"

TEST(WaylandSmoke, ListsThePrintersAndUpdatesOne)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        GTEST_SKIP() << "needs a Wayland compositor: run it as `ctest -R app_wayland`";

    std::unique_ptr<AppSession> session = launchOnScreen(
        simulatedOptions(QStringLiteral("QX30,QX10"), {QStringLiteral("QX10"), QStringLiteral("QX30")}), QSize(1024, 600));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();
    PrinterListModel &list = *session->registry().controller();
    ASSERT_TRUE(waitForProbedRows(list, 2));
    EXPECT_EQ(list.index(0, PrinterListModel::ModelColumn).data().toString(), QStringLiteral("QX30"));
    EXPECT_EQ(list.index(1, PrinterListModel::ModelColumn).data().toString(), QStringLiteral("QX10"));

    ASSERT_NO_FATAL_FAILURE(startUpdateFromRow(window, 1));
    QMessageBox *result = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        result = visibleBoxWithText(QStringLiteral("Firmware update was successful!"));
        return result != nullptr;
    }, std::chrono::seconds(60)));
    EXPECT_EQ(list.printerAt(1)->firmwareVersion(), QStringLiteral("QX10_0130"));

    // Wayland gives no picture of the screen to a client: the window paints itself into one.
    ASSERT_TRUE(QDir().mkpath(artifactsDirectory()));
    const QString path = artifactsDirectory() + QStringLiteral("/wayland-update-finished.png");
    const QImage picture = window.grab().toImage();
    EXPECT_GT(colourCount(picture), 20);
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();

    result->buttons().value(0)->click();
    ASSERT_TRUE(waitUntil([&] { return visibleBoxWithText(QStringLiteral("Firmware update was successful!")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] {
        return list.index(1, PrinterListModel::StatusColumn).data().toString().startsWith(QStringLiteral("Available"));
    })) << list.index(1, PrinterListModel::StatusColumn).data().toString().toStdString();
    EXPECT_EQ(session->registry().updateOperations().runningCount(), 0);
}
