/*
 * Tests for the main window of the printer utility, run against emulated printers on a simulated
 * bus through the AppSessionFixture helpers (open, table, list, printerAt, bus, waitUntil). A test
 * opens a session from a comma-separated list of emulated models, optionally with per-printer
 * options such as busy=1, plus a count. It then drives the window or the emulated bus and checks
 * what the table, status bar, detail view and actions show. Printer values reach the window
 * asynchronously through change signals, so most checks poll with waitUntil rather than reading
 * once.
 */
#include "AppSessionFixture.h"

#include "AboutDialog.h"
#include "PrinterStatusDelegate.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QToolBar>

#include "emulator/SimSetup.h"
#include "printers/device/KvxModels.h"

#include <QCheckBox>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

namespace {

using MainWindowTest = AppSessionFixture;

// Builds an emulated QX30 from the model's default setup for the given index, for tests that
// attach printers after open. The table test attaches index 2 as a third printer beside the two
// opened ones, and index 0 again once the bus is empty.
std::shared_ptr<EmulatedPrinter> emulatedQX30(int index)
{
    EmulatedPrinterSetup setup = EmulatedPrinterSetup::defaults(EmulatedModel::QX30, index);
    return std::make_shared<EmulatedPrinter>(setup);
}

}  // namespace

TEST_F(MainWindowTest, IsTitledAndBoundToTheRegistry)
{
    // Two printers of the same model, so the Model cells match and only the serial number can tell
    // the rows apart.
    open(QStringLiteral("QX30,QX30"), 2);
    MainWindow &window = session->window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KVX Printer Utility"));
    // The table shows the list model and shares the registry's selection model, so a selection the
    // registry makes is the one the table shows.
    EXPECT_EQ(table().model(), &list());
    EXPECT_EQ(table().selectionModel(), session->registry().selectionModel());
    EXPECT_FALSE(window.showsEmptyState());
    // A column added to or removed from PrinterListModel changes this count.
    EXPECT_EQ(list().columnCount(), 7);
    // Two printers of one model differ in a column a person sees: the printer's serial number, the
    // name the desktop notices use too.
    ASSERT_TRUE(waitUntil([&] { return !printerAt(0)->printerSerialNumber().isEmpty() && !printerAt(1)->printerSerialNumber().isEmpty(); }));
    // Reads the display-role text of a cell, which is what a person sees in the table.
    const auto shown = [&](int row, int column) { return list().index(row, column).data().toString(); };
    EXPECT_EQ(shown(0, PrinterListModel::ModelColumn), shown(1, PrinterListModel::ModelColumn));
    EXPECT_NE(shown(0, PrinterListModel::PrinterSerialNumberColumn), shown(1, PrinterListModel::PrinterSerialNumberColumn));
    EXPECT_EQ(shown(1, PrinterListModel::PrinterSerialNumberColumn), printerAt(1)->printerSerialNumber());
    EXPECT_EQ(shown(1, PrinterListModel::FirmwareColumn), printerAt(1)->firmwareVersion());
    EXPECT_FALSE(table().isColumnHidden(PrinterListModel::PrinterSerialNumberColumn));
    // A right click on the toolbar opens nothing that could hide it.
    auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("printerToolBar"));
    ASSERT_NE(toolBar, nullptr);
    // The event is sent straight to the toolbar at (2,2) in its own coordinates, with the matching
    // global position, so the toolbar's own context-menu handling runs; no popup may be active
    // afterwards.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), toolBar->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(toolBar, &request);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(toolBar->isVisibleTo(&window));
    // The first printer is the selected one and its details are shown.
    ASSERT_TRUE(waitUntil([&] { return window.detailView()->printer() == printerAt(0); }));
    EXPECT_EQ(window.actions()->printer(), printerAt(0));
}

TEST_F(MainWindowTest, StatusColumnTellsWhatThePrinterReports)
{
    open(QStringLiteral("QX30,QX30:status=01200"), 2);
    // qobject_cast yields null if the column has any other delegate, which fails the assertion
    // instead of crashing.
    auto *status = qobject_cast<PrinterStatusDelegate *>(table().itemDelegateForColumn(PrinterListModel::StatusColumn));
    ASSERT_NE(status, nullptr);
    const auto cell = [&](int row) { return status->displayText(list().index(row, PrinterListModel::StatusColumn)); };
    // The delegate joins availability and the reported status with two spaces, a middle dot and
    // two spaces. On failure the actual cell text is streamed into the message.
    EXPECT_TRUE(waitUntil([&] { return cell(0) == QStringLiteral("Available  \u00b7  Idle"); })) << cell(0).toStdString();
    EXPECT_TRUE(waitUntil([&] { return cell(1) == QStringLiteral("Available  \u00b7  Ribbon End"); })) << cell(1).toStdString();
}

TEST_F(MainWindowTest, TableFillsAndEmptiesAsPrintersComeAndGo)
{
    open(QStringLiteral("QX30,QX30"), 2);
    MainWindow &window = session->window();
    // The status bar counts the printers.
    const auto counted = [&](const QString &text) {
        const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) { return label->text() == text; });
    };
    // Indexed by the number of attached printers: entry 0 is the empty text, entry 1 the singular
    // form.
    const QStringList countTexts = {QStringLiteral("No printer attached"), QStringLiteral("1 printer attached"),
                                    QStringLiteral("2 printers attached"), QStringLiteral("3 printers attached")};
    EXPECT_TRUE(counted(countTexts.at(2)));

    // The test treats a location of 0 as a failed attach.
    const uint32_t third = bus().attach(emulatedQX30(2));
    ASSERT_NE(third, 0u);
    ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 3; }));
    EXPECT_EQ(table().model()->rowCount(), 3);
    EXPECT_TRUE(counted(countTexts.at(3)));

    // Printers are detached in the order the bus reports them, so the removed row may be any row.
    // expected steps 3, 2, 1, 0 and picks the matching count text each time.
    const std::vector<uint32_t> locations = bus().attachedLocations();
    ASSERT_EQ(locations.size(), 3u);
    int expected = 3;
    for (uint32_t location : locations) {
        ASSERT_TRUE(bus().detach(location));
        --expected;
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == expected; })) << expected;
        EXPECT_TRUE(counted(countTexts.at(expected))) << expected;
        // With nothing left there is no row to select, so the selection checks run only while rows
        // remain.
        if (expected > 0) {
            // Whatever was removed, the first remaining printer is selected and shown.
            EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
            EXPECT_TRUE(waitUntil([&] { return window.detailView()->printer() == printerAt(0); }));
        }
    }
    // No printer: the window says what to do, and nothing can be done to a printer.
    EXPECT_TRUE(window.showsEmptyState());
    EXPECT_EQ(window.detailView()->printer(), nullptr);
    // Null entries in the list are skipped. Every printer action must be disabled once the table
    // is empty, while quit and about stay enabled below.
    for (QAction *action : window.actions()->printerActions()) {
        if (action) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    EXPECT_TRUE(window.actions()->quit()->isEnabled());
    EXPECT_TRUE(window.actions()->about()->isEnabled());

    // A printer plugged in again fills the table and is selected.
    ASSERT_NE(bus().attach(emulatedQX30(0)), 0u);
    ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 1; }));
    EXPECT_FALSE(window.showsEmptyState());
    EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
    EXPECT_TRUE(waitUntil([&] { return window.detailView()->printer() == printerAt(0); }));
    // Refresh and re-enumerate come back as soon as a printer is selected again.
    EXPECT_TRUE(window.actions()->refresh()->isEnabled());
    EXPECT_TRUE(window.actions()->reEnumerate()->isEnabled());
}

TEST_F(MainWindowTest, DetailValuesFollowTheirChangeSignals)
{
    open(QStringLiteral("QX30,QX30"), 2);
    PrinterDetailView &details = *session->window().detailView();
    KvxPrinter *printer = printerAt(0);
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer; }));

    // Each entry carries the key passed to storeDeviceInfoValue, the field it belongs to, the
    // property name shownValue is read by, and the value stored. Key and property happen to match
    // here but are kept apart.
    struct Change {
        const char *key;
        PrinterField field;
        const char *property;
        QString value;
    };
    const QList<Change> changes = {
        {"printerStatus", PrinterField::PrinterStatus, "printerStatus", QStringLiteral("Cover Open")},
        {"firmwareVersion", PrinterField::FirmwareVersion, "firmwareVersion", QStringLiteral("QX30_0142")},
        {"printerSerialNumber", PrinterField::PrinterSerialNumber, "printerSerialNumber", QStringLiteral("SN 0042")},
    };
    for (const Change &change : changes) {
        // Labels any failure in this loop iteration with the property being checked.
        SCOPED_TRACE(change.property);
        // Storing the value emits its change signal; the detail view must pick it up without any
        // other prompt.
        printer->storeDeviceInfoValue(QLatin1String(change.key), change.value, change.field);
        EXPECT_TRUE(waitUntil([&] { return details.shownValue(QLatin1String(change.property)) == change.value; }))
            << details.shownValue(QLatin1String(change.property)).toStdString();
    }

    // Text from a printer is one bounded line of plain text.
    printer->storeDeviceInfoValue(QStringLiteral("printerSerialNumber"), QStringLiteral("<b>A\nB</b>") + QString(500, QLatin1Char('9')), PrinterField::PrinterSerialNumber);
    // The newline becomes a space and the tags stay as literal characters, so "<b>A\nB</b>" shows
    // as "<b>A B</b>". The 500 trailing nines must be cut to at most kMaximumValueLength
    // characters.
    ASSERT_TRUE(waitUntil([&] { return details.shownValue(QStringLiteral("printerSerialNumber")).startsWith(QStringLiteral("<b>A B</b>")); }));
    EXPECT_LE(details.shownValue(QStringLiteral("printerSerialNumber")).size(), PrinterDetailView::kMaximumValueLength);

    // A firmware update working on the printer: the busy indicator runs and the commands wait.
    MainWindow &window = session->window();
    // isVisibleTo checks visibility relative to the window, so the check holds whether or not the
    // window itself is on screen.
    EXPECT_FALSE(details.busyIndicator()->isVisibleTo(&window));
    printer->setUpdateInProgress(true);
    ASSERT_TRUE(waitUntil([&] { return details.busyIndicator()->isVisibleTo(&window); }));
    // Only refresh is polled; re-enumerate and the ownership switch are then read at once, since
    // they are expected to change together with it.
    EXPECT_TRUE(waitUntil([&] { return !window.actions()->refresh()->isEnabled(); }));
    EXPECT_FALSE(window.actions()->reEnumerate()->isEnabled());
    EXPECT_FALSE(details.ownershipSwitch()->isEnabled());
    printer->setUpdateInProgress(false);
    ASSERT_TRUE(waitUntil([&] { return !details.busyIndicator()->isVisibleTo(&window); }));
    EXPECT_TRUE(waitUntil([&] { return window.actions()->refresh()->isEnabled(); }));

    // The status text of the list is shown too.
    printer->setUsbStatus(QStringLiteral("Waiting for USB"));
    // The USB status text set on the printer appears in the details under the "status" key.
    EXPECT_TRUE(waitUntil([&] { return details.shownValue(QStringLiteral("status")) == QStringLiteral("Waiting for USB"); }));
}

TEST_F(MainWindowTest, OwnershipSwitchOpensAndClosesTheInterface)
{
    open(QStringLiteral("QX30"), 1);
    PrinterDetailView &details = *session->window().detailView();
    KvxPrinter *printer = printerAt(0);
    // The probe must have ended and the command queue drained (waiting up to 10 seconds), so
    // nothing the probe sends can change ownership during the test.
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer && !printer->isProbing(); }));
    ASSERT_TRUE(printer->printerCommandQueue().waitUntilDrained(std::chrono::seconds(10)));
    // In these tests isOwnedValue reads 0 when the application has let go, 1 when it holds the
    // printer, and -1 when another application holds it.
    ASSERT_TRUE(waitUntil([&] { return printer->isOwnedValue() == 0; }));
    // The switch follows the announcement, which reaches the main thread after the store.
    EXPECT_TRUE(waitUntil([&] { return details.ownershipSwitch()->checkState() == Qt::Unchecked; }));

    // Each click toggles ownership. The printer's state must become UsbStateOpen while it is held.
    details.ownershipSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return printer->isOwnedValue() == 1; }));
    EXPECT_EQ(printer->state(), UsbStateOpen);
    EXPECT_TRUE(waitUntil([&] { return details.ownershipSwitch()->checkState() == Qt::Checked; }));
    // While held, the details say that nothing prints.
    EXPECT_TRUE(details.ownershipWarning()->isVisibleTo(&details));
    EXPECT_TRUE(details.ownershipWarning()->text().startsWith(QStringLiteral("Nothing prints on this printer")));

    details.ownershipSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return printer->isOwnedValue() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return details.ownershipSwitch()->checkState() == Qt::Unchecked; }));
    EXPECT_FALSE(details.ownershipWarning()->isVisibleTo(&details));
}

TEST_F(MainWindowTest, PrinterHeldByAnotherApplicationIsTakenOverWhenFree)
{
    // busy=1 makes the emulated printer start out held by another client.
    open(QStringLiteral("QX30:busy=1"), 1);
    PrinterDetailView &details = *session->window().detailView();
    KvxPrinter *printer = printerAt(0);
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer && !printer->isProbing(); }));
    ASSERT_TRUE(printer->printerCommandQueue().waitUntilDrained(std::chrono::seconds(10)));

    // The probe asked for the printer while another application holds it: the switch shows it held
    // elsewhere and the printer waits for it.
    ASSERT_TRUE(waitUntil([&] { return printer->isOwnedValue() == -1; }));
    // The partially checked state of the switch stands for "held elsewhere", and a tooltip must
    // explain it.
    EXPECT_TRUE(waitUntil([&] { return details.ownershipSwitch()->checkState() == Qt::PartiallyChecked; }));
    EXPECT_FALSE(details.ownershipSwitch()->toolTip().isEmpty());

    // The other application lets go: the waiting open of a printer the application knows (its
    // information is in its dictionary) goes through.
    printer->storeDeviceInfoValue(QStringLiteral("printerStatus"), QStringLiteral("Idle"), PrinterField::PrinterStatus);
    // Passing false releases the other client's hold on the only attached location; the call must
    // return kIOReturnSuccess.
    ASSERT_EQ(bus().holdByOtherClient(bus().attachedLocations().front(), false), kIOReturnSuccess);
    ASSERT_TRUE(waitUntil([&] { return printer->isOwnedValue() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return details.ownershipSwitch()->checkState() == Qt::Checked; }));

    // And the user lets go of it.
    details.ownershipSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return printer->isOwnedValue() == 0; }));
}

TEST_F(MainWindowTest, RefreshAndReEnumerateReachThePrinter)
{
    open(QStringLiteral("QX30"), 1);
    MainWindow &window = session->window();
    KvxPrinter *printer = printerAt(0);
    ASSERT_TRUE(waitUntil([&] { return window.actions()->printer() == printer && !printer->isProbing(); }));

    // The log line names the printer by its description, which is read before refresh. clearLog
    // leaves only the lines this trigger produces.
    const QString description = printer->descriptionUTF8();
    clearLog();
    window.actions()->refresh()->trigger();
    EXPECT_TRUE(waitUntil([&] { return !logLinesContaining({QStringLiteral("running probe on ") + description}).isEmpty(); }));

    // Re-enumerating makes the printer leave the list and come back as a new object.
    QPointer<KvxPrinter> before(printer);
    // Re-enumerating starts only after the refresh's probe has no pending work left.
    ASSERT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
    window.actions()->reEnumerate()->trigger();
    // Both conditions must hold at once: the old object is gone and one row is listed again.
    ASSERT_TRUE(waitUntil([&] { return before.isNull() && list().rowCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return window.detailView()->printer() == printerAt(0); }));
}

TEST_F(MainWindowTest, AboutShowsTheVersionsAndTheLicence)
{
    open(QStringLiteral("QX30"), 1);
    // The application version is process-wide, so it is saved here and restored after the dialog
    // is accepted.
    const QString original = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    session->window().actions()->about()->trigger();
    // The dialog is found as a child of the window.
    AboutDialog *about = session->window().findChild<AboutDialog *>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowModality(), Qt::WindowModal);
    EXPECT_EQ(AboutDialog::versionText(), QStringLiteral("Version 3.1.4"));
    // The versions that matter to support and the terms of use, not a log banner.
    EXPECT_TRUE(AboutDialog::librariesText().contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(AboutDialog::librariesText().contains(QStringLiteral("libusb 1.0.")));
    // The licence label is looked up by its object name and must have some text.
    EXPECT_FALSE(about->findChild<QLabel *>(QStringLiteral("aboutLicence"))->text().isEmpty());
    about->accept();
    QCoreApplication::setApplicationVersion(original);
}

TEST_F(MainWindowTest, EmulatedPrintersOfAModelNotDrivenAreExplained)
{
    // QX10 is not among the models a run drives unless --models names it: the window says so rather
    // than asking for a printer to be connected.
    ASSERT_FALSE(KvxModels::current().drivenModels.contains(QStringLiteral("QX10")));
    // A count of 0, since a printer of a model the run does not drive gets no row.
    open(QStringLiteral("QX10"), 0);
    MainWindow &window = session->window();
    ASSERT_TRUE(window.showsEmptyState());
    auto *problems = window.findChild<QLabel *>(QStringLiteral("usbProblems"));
    ASSERT_NE(problems, nullptr);
    // The hint must name the option that would list the model.
    ASSERT_TRUE(waitUntil([&] { return problems->isVisibleTo(&window); }));
    EXPECT_TRUE(problems->text().startsWith(QStringLiteral("The simulated QX10 printers are not listed")))
        << problems->text().toStdString();
    EXPECT_TRUE(problems->text().contains(QStringLiteral("--models QX10"))) << problems->text().toStdString();
}

TEST_F(MainWindowTest, EmptyStateSaysWhatToDoAndWhatIsWrongWithUsb)
{
    open(QStringLiteral("QX30"), 1);
    MainWindow &window = session->window();
    auto *problems = window.findChild<QLabel *>(QStringLiteral("usbProblems"));
    ASSERT_NE(problems, nullptr);
    QStringList reported;
    // The window now reads problems from this lambda, which returns the local list by reference.
    // Later changes to reported are seen the next time the window asks.
    window.setUsbProblemsSource([&] { return reported; });

    ASSERT_TRUE(bus().detach(bus().attachedLocations().front()));
    ASSERT_TRUE(waitUntil([&] { return window.showsEmptyState(); }));
    // Empty state with no reported problem keeps the problems label hidden.
    EXPECT_FALSE(problems->isVisibleTo(&window));

    // A problem that shows up while nothing is listed is shown without any other change.
    reported = {QStringLiteral("No USB bus is available on this computer.")};
    // Nothing else is changed after reported is filled, so the window has to query the source on
    // its own. The wait allows up to 10 seconds for that.
    ASSERT_TRUE(waitUntil([&] { return problems->isVisibleTo(&window); }, std::chrono::seconds(10)));
    EXPECT_EQ(problems->text(), reported.first());
    // Plain text, so markup in a reported problem is shown literally.
    EXPECT_EQ(problems->textFormat(), Qt::PlainText);

    // A screenshot of the empty window is written under the build directory's artifacts folder.
    // mkpath creates the folder if needed, and the save result is not checked.
    const QImage page = window.grab().toImage();
    const QString artifacts = QStringLiteral(KVX_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    page.save(artifacts + QStringLiteral("/main-window-empty.png"));
}
