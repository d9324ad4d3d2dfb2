// A booth runs its own program in front of ours: an update's result must not come to the front and take
// the keyboard from it. A second X client (its own connection, its own window) takes the keyboard as
// that program would; the result waits until the user comes back to the window.

#include "ScreenshotSupport.h"
#include "UpdateProgressView.h"

#include "emulator/EmulatedPrinter.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/update/KvxUpdateOperations.h"
#include "session/UsbBackend.h"

#include <xcb/xcb.h>

namespace {

// Another application's window, holding the keyboard, for the life of the object.
class OtherXClient {
public:
    OtherXClient()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~OtherXClient() { xcb_disconnect(m_connection); }
    bool isConnected() const { return !xcb_connection_has_error(m_connection) && m_window != 0; }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
};

}  // namespace

TEST(AnotherApplication, TheUpdatesResultWaitsWhileAnotherApplicationHasTheKeyboard)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it as `ctest -R app_screenshot` (under xvfb-run)";

    // The printer prints: the update waits for Idle until the test ends the print. The models stay
    // driven for the rest of the program's tests, which list QX30s too.
    std::unique_ptr<AppSession> session = launchOnScreen(
        simulatedOptions(QStringLiteral("QX10:status=00001:restart_ms=60"), {QStringLiteral("QX10"), QStringLiteral("QX30")}),
        QSize(1024, 600));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();
    PrinterListModel &list = *session->registry().controller();
    ASSERT_TRUE(waitForProbedRows(list, 1));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ASSERT_NO_FATAL_FAILURE(startUpdateFromRow(window, 0));
    KvxUpdateOperations &updates = session->registry().updateOperations();
    ASSERT_TRUE(waitUntil([&] { return updates.runningCount() == 1; }));
    const std::shared_ptr<KvxUpdateOperation> operation = updates.runningOperations().first();
    ASSERT_TRUE(waitUntil([&] { return operation->stage() == KvxUpdateStage::WaitingForIdle; }));
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));

    // The booth's program takes the keyboard; then the print ends and the update runs to its end.
    OtherXClient other;
    ASSERT_TRUE(other.isConnected());
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    auto emulated = session->backend().emulatedPrinters().front();
    emulated->setStatus(QStringLiteral("00000"));
    ASSERT_TRUE(waitUntil([&] { return operation->isFinished(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(operation->succeeded()) << operation->failureReason().toStdString();
    const QString success = QStringLiteral("Firmware update was successful!");
    // The update's end has reached the window (its panel says so): the result was decided then.
    UpdateProgressView *view = window.updateViewFor(operation->key());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->hasEnded(); }));
    EXPECT_EQ(visibleBoxWithText(success), nullptr);
    EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);

    // The user comes back to the window: the result is there, with the keyboard.
    window.activateWindow();
    QMessageBox *result = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        result = visibleBoxWithText(success);
        return result != nullptr;
    }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == result; }));
    result->buttons().value(0)->click();
}
