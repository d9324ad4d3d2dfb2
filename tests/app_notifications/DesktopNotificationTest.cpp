// The desktop notifications of the window on emulated printers, as a notification server of the
// test's own receives them: one per change of what a printer needs, none for the same status read
// again, a status clearing, the preference off or the window in front; one for an update's end; a
// body safe for servers that show markup; and without a server one log line and nothing stuck.

#include "AppSessionFixture.h"
#include "NotificationServer.h"

#include "AlertSubject.h"
#include "DesktopNotifications.h"
#include "DesktopNotifier.h"
#include "PrinterAttentionWatch.h"
#include "PrinterStatusDelegate.h"

#include "platform/app/Preferences.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/StatusWatch.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace {

bool haveSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

class DesktopNotificationTest : public AppSessionFixture {
protected:
    void SetUp() override
    {
        if (!haveSessionBus())
            GTEST_SKIP() << "no session bus (run under dbus-run-session, as ctest does)";
        AppSessionFixture::SetUp();
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        AppSessionFixture::TearDown();
        server.reset();
        Preferences::setDesktopNotificationsShown(true);
        for (const KvxUpdateJournalEntry &entry : KvxUpdateJournal().entries())
            KvxUpdateJournal().remove(entry.keyUSBdevice);
    }

    void startServer(QStringList capabilities = {QStringLiteral("body"), QStringLiteral("body-markup"),
                                                 QStringLiteral("actions")})
    {
        server = std::make_unique<NotificationServer>(std::move(capabilities));
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    // One QX10 whose probe has settled, with the window seen as not in front from then on (what the
    // probe brought, or an earlier object of the same printer left, is no news of this test).
    void openQX10(const QString &setup = QStringLiteral("QX10"), std::optional<double> pollSeconds = std::nullopt)
    {
        AppOptions options;
        options.simulate = true;
        options.simSetup = setup;
        options.models = {QStringLiteral("QX10")};
        options.pollSeconds = pollSeconds;
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        watch().setWindowActive([this] { return windowActive; });
        session->window().show();
        ASSERT_TRUE(waitUntil([&] { return probeSettled(printerAt(0)); }));
        ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0; }));
        windowActive = false;
        if (server)
            server->calls.clear();
        printer = printerAt(0);
        emulated = std::dynamic_pointer_cast<EmulatedPrinter>(bus().deviceAt(bus().attachedLocations().front()));
        ASSERT_TRUE(emulated);
        QObject::connect(printer, &UsbPrinter::changed, &session->window(), [this](PrinterField field) {
            if (field == PrinterField::PrinterStatus)
                ++statusNotices;
        });
    }

    // The emulator reports the code; the printer reads its status again (as Refresh does) and
    // announces it; every call that brought has been answered.
    void printerReports(const char *code)
    {
        emulated->setStatus(QLatin1String(code));
        const int before = statusNotices;
        printer->updateInfo();
        ASSERT_TRUE(waitUntil([&] { return statusNotices > before; })) << code;
        drainEvents();
        ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0; }));
    }

    PrinterAttentionWatch &watch() const { return session->notifications().watch(); }
    DesktopNotifier &notifier() const { return session->notifications().notifier(); }

    std::unique_ptr<NotificationServer> server;
    bool windowActive = true;
    KvxPrinter *printer = nullptr;
    std::shared_ptr<EmulatedPrinter> emulated;
    int statusNotices = 0;
};

}  // namespace

TEST_F(DesktopNotificationTest, OneNoticePerChangeOfWhatThePrinterNeeds)
{
    startServer();
    ASSERT_NO_FATAL_FAILURE(openQX10());
    const QString name = QStringLiteral("QX10, serial number QX10-000001");
    ASSERT_EQ(AlertSubject::nameOf(printer), name);
    QAction *preference = session->notifications().showNotificationsAction();
    ASSERT_TRUE(preference->isChecked());

    struct Step {
        const char *what;
        const char *code;
        bool windowActive;
        bool notificationsShown;
        int calls;             // Notify calls received after the step
        const char *summary;   // of the last call, when the step brings one
        const char *body;
    };
    const Step steps[] = {
        {"ribbon end arrives", "01200", false, true, 1, "QX10, serial number QX10-000001 needs attention",
         "The printer reports \u201cRibbon End\u201d. Replace the ribbon."},
        {"the same status read again", "01200", false, true, 1, nullptr, nullptr},
        {"another state that needs the user", "01100", false, true, 2, "QX10, serial number QX10-000001 needs attention",
         "The printer reports \u201cPaper End\u201d. Load paper."},
        {"the status clears", "00000", false, true, 2, nullptr, nullptr},
        {"notifications turned off", "01200", false, false, 2, nullptr, nullptr},
        {"the status clears while off", "00000", false, false, 2, nullptr, nullptr},
        {"the window in front", "01100", true, true, 2, nullptr, nullptr},
        // What the window showed counts as told: the same state with the window behind brings nothing.
        {"seen state read again", "01100", false, true, 2, nullptr, nullptr},
        {"an error", "02300", false, true, 3, "QX10, serial number QX10-000001 reports an error",
         "The printer reports \u201cCutter Error\u201d. Look at the printer's panel or its manual, then switch the "
         "printer off and on again."},
        {"an unknown code", "00002", false, true, 4, "QX10, serial number QX10-000001 needs attention",
         "The printer reports \u201cUnknown Status\u201d. Look at the printer's panel or its manual."},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        windowActive = step.windowActive;
        if (preference->isChecked() != step.notificationsShown)
            preference->trigger();  // as the File menu does
        ASSERT_EQ(Preferences::desktopNotificationsShown(), step.notificationsShown);
        ASSERT_NO_FATAL_FAILURE(printerReports(step.code));
        ASSERT_EQ(server->calls.size(), step.calls)
            << printer->printerStatus().toStdString() << " / " << server->calls.value(server->calls.size() - 1).body.toStdString();
        if (!step.summary)
            continue;
        const NotificationServer::Call &call = server->calls.last();
        EXPECT_EQ(call.appName, QStringLiteral("KVX Printer Utility"));
        EXPECT_EQ(call.summary, QString::fromUtf8(step.summary));
        // The server shows markup: the body comes escaped.
        EXPECT_EQ(call.body, QString::fromUtf8(step.body).toHtmlEscaped());
        EXPECT_EQ(call.expireTimeout, -1);
        EXPECT_EQ(call.actions, QStringList({QStringLiteral("default"), QStringLiteral("Show Window")}));
    }
    // The error is urgent; notices about one printer replace each other.
    EXPECT_EQ(server->calls.at(2).hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(server->calls.at(0).hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(server->calls.at(0).replacesId, 0u);
    EXPECT_EQ(server->calls.at(1).replacesId, 1u);

    // The preference is a checkable command of the File menu.
    QMenu *file = session->window().menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(preference));
    EXPECT_EQ(preference->text(), QStringLiteral("Show Desktop Notifications"));

    // Clicking a notice brings the window.
    session->window().hide();
    server->invokeAction(1, QStringLiteral("default"));
    EXPECT_TRUE(waitUntil([&] { return session->window().isVisible(); }));
}

TEST_F(DesktopNotificationTest, APrinterArrivingOutOfRibbonIsToldByItsSerialNumber)
{
    // Two printers of a model at a booth: the notice says which one, though the status is the first
    // answer of the new printer's probe and its serial number a later one.
    startServer();
    ASSERT_NO_FATAL_FAILURE(openQX10());
    EmulatedPrinterSetup setup = EmulatedPrinterSetup::defaults(EmulatedModel::QX10, 1);
    setup.status = QStringLiteral("01200");
    ASSERT_NE(bus().attach(std::make_shared<EmulatedPrinter>(setup)), 0u);
    ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 2 && probeSettled(printerAt(1)); }));
    ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0 && !server->calls.isEmpty(); }));
    ASSERT_EQ(server->calls.size(), 1);
    EXPECT_EQ(server->calls.at(0).summary, QStringLiteral("QX10, serial number QX10-000002 needs attention"));
    EXPECT_EQ(server->calls.at(0).body, QStringLiteral("The printer reports \u201cRibbon End\u201d. Replace the ribbon."));
}

TEST_F(DesktopNotificationTest, APrinterThatComesBackReportingWhatWasToldIsNotToldAgain)
{
    // A booth's printer power-cycled with its ribbon still out: told once in the run, not at each return.
    startServer();
    ASSERT_NO_FATAL_FAILURE(openQX10());
    ASSERT_NO_FATAL_FAILURE(printerReports("01200"));
    ASSERT_EQ(server->calls.size(), 1);
    const uint32_t location = bus().attachedLocations().front();
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(bus().detach(location));
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 0; }));
        ASSERT_NE(bus().attach(emulated), 0u);
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 1 && probeSettled(printerAt(0)); }));
        drainEvents();
        ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0; }));
        EXPECT_EQ(printerAt(0)->printerStatus(), QStringLiteral("Ribbon End"));
        EXPECT_EQ(server->calls.size(), 1);
    }
    // Once the state changed, the same report is news again.
    printer = printerAt(0);
    QObject::connect(printer, &UsbPrinter::changed, &session->window(), [this](PrinterField field) {
        if (field == PrinterField::PrinterStatus)
            ++statusNotices;
    });
    ASSERT_NO_FATAL_FAILURE(printerReports("00000"));
    ASSERT_NO_FATAL_FAILURE(printerReports("01200"));
    EXPECT_EQ(server->calls.size(), 2);
}

TEST_F(DesktopNotificationTest, AtStartAPrinterNeedingAttentionIsLeftToTheWindowThatComesToTheFront)
{
    // The person who starts the program sees the printers in its window; a notice is for when nobody
    // brings the window to the front.
    startServer();
    for (const bool windowComesToTheFront : {true, false}) {
        SCOPED_TRACE(windowComesToTheFront ? "the window comes to the front" : "nobody brings the window");
        server->calls.clear();
        AppOptions options;
        options.simulate = true;
        options.simSetup = QStringLiteral("QX10:status=01200");
        options.models = {QStringLiteral("QX10")};
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        windowActive = false;
        watch().setWindowActive([this] { return windowActive; });
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 1 && probeSettled(printerAt(0)); }));
        drainEvents();
        EXPECT_TRUE(server->calls.isEmpty());
        if (windowComesToTheFront) {
            windowActive = true;
            session->window().show();
            ASSERT_TRUE(waitUntil([&] { return !watch().isStarting(); }, std::chrono::seconds(15)));
            drainEvents();
            ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0; }));
            EXPECT_TRUE(server->calls.isEmpty());
        } else {
            // Told once the start is over.
            ASSERT_TRUE(waitUntil([&] { return server->calls.size() == 1; }, std::chrono::seconds(15)));
            EXPECT_EQ(server->calls.at(0).summary, QStringLiteral("QX10, serial number QX10-000001 needs attention"));
        }
        session.reset();
    }
}

TEST_F(DesktopNotificationTest, ARibbonRunningOutIsToldWithoutAnybodyPressingRefresh)
{
    // A booth printer runs out of ribbon a moment after the window opened; the status watch asks it
    // every 0.2 s.
    startServer();
    ASSERT_NO_FATAL_FAILURE(openQX10(QStringLiteral("QX10:at=1:status=01200"), 0.2));
    EXPECT_EQ(printer->printerStatus(), QStringLiteral("Idle"));
    QSignalSpy polls(&session->statusWatch(), &StatusWatch::pollFinished);

    // The row shows it, and the desktop is told once.
    const QModelIndex cell = list().index(0, PrinterListModel::StatusColumn);
    auto *delegate = qobject_cast<PrinterStatusDelegate *>(table().itemDelegateForColumn(PrinterListModel::StatusColumn));
    ASSERT_NE(delegate, nullptr);
    ASSERT_TRUE(waitUntil([&] { return delegate->displayText(cell).endsWith(QStringLiteral("Ribbon End")); }));
    ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0 && !server->calls.isEmpty(); }));
    EXPECT_EQ(server->calls.first().body, QStringLiteral("The printer reports \u201cRibbon End\u201d. Replace the ribbon."));

    // More answers that the ribbon is still out tell nothing more.
    const qsizetype before = polls.size();
    ASSERT_TRUE(waitUntil([&] { return polls.size() >= before + 3; }));
    drainEvents();
    EXPECT_EQ(server->calls.size(), 1);
    // The watch never touched what the row shows of the interface.
    EXPECT_EQ(printer->usbStatus(), QStringLiteral("Available"));
}

TEST_F(DesktopNotificationTest, TheInterfaceInUseIsNoNotice)
{
    // "Busy" is what a print job of the spooler and the program's own refresh show alike: at a booth
    // that prints, a notice for it would come with every print.
    startServer();
    ASSERT_NO_FATAL_FAILURE(openQX10());
    for (const char *status : {"Busy", "Waiting for USB", "Open", "Busy"})
        printer->setUsbStatus(QLatin1String(status));
    drainEvents();
    EXPECT_EQ(notifier().pendingCalls(), 0);
    EXPECT_EQ(notifier().deliveredCount(), 0);
    EXPECT_TRUE(server->calls.isEmpty());
}

TEST_F(DesktopNotificationTest, AnUpdatesEndIsOneNotice)
{
    struct Case {
        const char *what;
        const char *setup;
        std::chrono::milliseconds restartBound;  // zero: the update's own
        const char *summary;
        const char *bodyStart;
    };
    const Case cases[] = {
        {"success", "QX10:restart_ms=100", std::chrono::milliseconds(0),
         "The firmware update of QX10, serial number QX10-000001 has finished",
         "The printer runs its new firmware. There is nothing more to do."},
        // The printer words its color table version its own way after the update.
        {"success with a warning", "QX10:restart_ms=100:ctanswer=600 v130", std::chrono::milliseconds(0),
         "The firmware update of QX10, serial number QX10-000001 has finished with a warning",
         "The printer runs its new firmware. The printer reports color table version 600 v130 instead of the written "
         "QX10_600_0130.CWD.\nPrint a test photo and check its colors; if they look wrong, update the printer again."},
        // The printer takes longer to come back than the update waits for it.
        {"failure", "QX10:restart_ms=3000", std::chrono::milliseconds(300),
         "The firmware update of QX10, serial number QX10-000001 did not finish", "It stopped while "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startServer();
        ASSERT_NO_FATAL_FAILURE(openQX10(QLatin1String(c.setup)));
        KvxUpdateOperations &updates = session->registry().updateOperations();
        if (c.restartBound.count() > 0) {
            KvxFirmwareUpdate::Bounds bounds = updates.bounds();
            bounds.restart = c.restartBound;
            updates.setBounds(bounds);
        }
        const QString key = printer->keyUSBdevice();
        printer->updateFirmwareAndColorTables();
        std::shared_ptr<KvxUpdateOperation> operation = updates.operationForKey(key);
        ASSERT_TRUE(operation);
        ASSERT_TRUE(waitUntil([&] { return operation->isFinished() && !operation->isRunning(); },
                              std::chrono::seconds(60)));
        drainEvents();
        ASSERT_TRUE(waitUntil([&] { return notifier().pendingCalls() == 0; }));
        ASSERT_EQ(server->calls.size(), 1);
        const NotificationServer::Call &call = server->calls.first();
        EXPECT_EQ(call.summary, QString::fromUtf8(c.summary));
        EXPECT_TRUE(call.body.startsWith(QString::fromUtf8(c.bodyStart).toHtmlEscaped())) << call.body.toStdString();
        if (!operation->succeeded()) {
            EXPECT_TRUE(call.body.endsWith(QStringLiteral("Open KVX Printer Utility to resume or retry the update.")))
                << call.body.toStdString();
        }
        closeAllMessageBoxes();
        session.reset();
        server.reset();
        for (const KvxUpdateJournalEntry &entry : KvxUpdateJournal().entries())
            KvxUpdateJournal().remove(entry.keyUSBdevice);
    }
}

TEST_F(DesktopNotificationTest, BodyIsEscapedOnlyForServersThatShowMarkup)
{
    DesktopNotice notice;
    notice.subjectKey = QStringLiteral("key");
    notice.summary = QStringLiteral("QX10 <b>, serial number a&b");
    notice.body = QStringLiteral("The printer reports \u201c<i>x</i> & y\u201d.");
    for (bool markup : {true, false}) {
        SCOPED_TRACE(markup ? "markup" : "plain");
        startServer(markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                           : QStringList{QStringLiteral("body")});
        DesktopNotifier notifier;
        notifier.post(notice);
        ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() == 1; }));
        ASSERT_EQ(server->calls.size(), 1);
        // The summary is plain text by definition; the body is escaped where markup is shown.
        EXPECT_EQ(server->calls.at(0).summary, notice.summary);
        EXPECT_EQ(server->calls.at(0).body,
                  markup ? QStringLiteral("The printer reports \u201c&lt;i&gt;x&lt;/i&gt; &amp; y\u201d.") : notice.body);
        // No action offered where the server has none.
        EXPECT_TRUE(server->calls.at(0).actions.isEmpty());
        server.reset();
    }
}

TEST_F(DesktopNotificationTest, WithoutAServerOneLogLineAndTheWindowGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(openQX10());
    ASSERT_NO_FATAL_FAILURE(printerReports("01200"));
    ASSERT_NO_FATAL_FAILURE(printerReports("01100"));
    ASSERT_NO_FATAL_FAILURE(printerReports("02300"));
    const QStringList lines = logLinesContaining({QStringLiteral("Desktop notifications are not available")});
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notifier().deliveredCount(), 0);

    // A server that starts later in the session gets the next notice.
    startServer();
    ASSERT_NO_FATAL_FAILURE(printerReports("01200"));
    ASSERT_EQ(server->calls.size(), 1);
}

TEST(PrinterAttentionWatch, PrinterTextInANoticeIsVisibleAndBounded)
{
    KvxPrinterStatus status = KvxPrinterStatus::forCodeText(QStringLiteral("09999"));
    status.text = QStringLiteral("Odd\x1b[31m\nStatus ") + QString(200, QLatin1Char('x'));
    const DesktopNotice notice = PrinterAttentionWatch::statusNotice(QStringLiteral("k"), QStringLiteral("QX10"), status);
    EXPECT_FALSE(notice.body.contains(QChar(0x1b)));
    EXPECT_FALSE(notice.body.contains(QLatin1Char('\n')));
    EXPECT_TRUE(notice.body.contains(QStringLiteral("Odd\\x1B[31m\\x0AStatus"))) << notice.body.toStdString();
    EXPECT_LT(notice.body.size(), 200);
    // An unknown text is treated as the printer's own report wanting a look.
    EXPECT_TRUE(notice.body.endsWith(QStringLiteral("Look at the printer's panel or its manual.")));

    const QString reason = QStringLiteral("sending the image: %1 %2\r\n") + QString(1000, QLatin1Char('y'));
    const DesktopNotice failure = PrinterAttentionWatch::updateEndNotice(QStringLiteral("k"), QStringLiteral("QX10"),
                                                                        false, reason, QString());
    EXPECT_TRUE(failure.body.startsWith(QStringLiteral("It stopped while sending the image: %1 %2\\x0D\\x0Ay")))
        << failure.body.toStdString();
    EXPECT_FALSE(failure.body.contains(QLatin1Char('\r')));
    EXPECT_LT(failure.body.size(), 420);
}
