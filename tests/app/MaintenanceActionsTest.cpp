/*
 * Tests the maintenance commands against emulated printers: counter resets, the USB serial-number
 * switch with its power-cycle alert and print-queue clean-up, and the busy alert.
 * MaintenanceActionsTest swaps the print-queue clean-up for a counter for the whole test. It reads
 * emulator state directly to compare what the printer did with what the window claims.
 * Confirmation questions are answered through the fixture's message-box helpers, and
 * whenMessageBoxAppears is armed before the click that leads to an alert the test cannot reach
 * once it is shown.
 */
#include "AppSessionFixture.h"

#include "AlertSubject.h"
#include "MaintenanceCommands.h"

#include "platform/app/Preferences.h"
#include "printers/device/PrintQueueCleanup.h"

#include <QCheckBox>

#include <atomic>

namespace {

// Fixture that counts print-queue clean-ups instead of running them, exposes the emulators behind
// the rows, and waits for a printer's probe to finish before a command is issued.
class MaintenanceActionsTest : public AppSessionFixture {
protected:
    // The base session is set up first; the clean-up replacement is installed before any test body
    // can trigger a switch.
    void SetUp() override
    {
        AppSessionFixture::SetUp();
        // The print-queue clean-up after a switch must never reach a print system of this machine.
        setPrintQueueCleanupReplacement([this] { ++queueCleanups; });
    }
    // The replacement stays in place until the base teardown has run, and is only cleared after
    // it.
    void TearDown() override
    {
        AppSessionFixture::TearDown();
        setPrintQueueCleanupReplacement({});
    }

    // Incremented by the clean-up replacement and by the outcome hook that some tests install;
    // read with load().
    std::atomic<int> queueCleanups{0};

    // The emulator at the given position in the backend's list. Tests here open a single printer,
    // so index 0 is the one behind row 0.
    EmulatedPrinter &emulated(int index) const { return *session->backend().emulatedPrinters().at(index); }

    // The printer's probe ran to its end and what it stored is shown.
    void waitUntilProbed(KvxPrinter *printer)
    {
        // A probe counts as finished when the printer has no pending work and a firmware version
        // has been stored.
        ASSERT_TRUE(waitUntilSettled([&] {
            return !printer->hasPendingWork()
                && !printer->firmwareVersion().isEmpty();
        }));
    }
};

}  // namespace

TEST_F(MaintenanceActionsTest, ResetCounterAsksNamingThePrinterThenTellsWhatHappened)
{
    open(QStringLiteral("QX30"), 1);
    KvxPrinter *printer = printerAt(0);
    waitUntilProbed(printer);
    MainWindow &window = session->window();
    // The printer's name as alerts use it; it must include its serial number.
    const QString name = AlertSubject::nameOf(printer);
    ASSERT_TRUE(name.contains(QStringLiteral("serial number")));
    // Lets one loop check A, B and M. counter is a pointer to a member of EmulatedPrinterState, so
    // before.*counter.counter reads that counter from a state snapshot.
    struct Counter {
        char letter;
        QAction *action;
        uint32_t EmulatedPrinterState::*counter;
    };
    const QList<Counter> counters = {{'A', window.actions()->resetCounterA(), &EmulatedPrinterState::counterA},
                                     {'B', window.actions()->resetCounterB(), &EmulatedPrinterState::counterB},
                                     {'M', window.actions()->resetCounterM(), &EmulatedPrinterState::counterM}};
    for (const Counter &counter : counters) {
        SCOPED_TRACE(counter.letter);
        const EmulatedPrinterState before = emulated(0).state();
        // A counter already at 0 would make the reset impossible to observe, so each one must
        // start non-zero.
        ASSERT_NE(before.*counter.counter, 0u);
        ASSERT_TRUE(counter.action->isEnabled());

        // Asked first; Cancel leaves the counter alone.
        counter.action->trigger();
        // Finds the visible box showing exactly the question built for this printer name and
        // counter letter.
        QMessageBox *question = messageBoxWithText(MaintenanceCommands::counterQuestion(name, counter.letter));
        ASSERT_NE(question, nullptr);
        const QString confirm = QStringLiteral("Reset Counter ") + QLatin1Char(counter.letter);
        EXPECT_EQ(buttonTitles(question), QStringList({QStringLiteral("Cancel"), confirm}));
        // Cancel is the default button, so Return alone does not reset anything.
        EXPECT_EQ(question->defaultButton(), buttonTitled(question, QStringLiteral("Cancel")));
        buttonTitled(question, QStringLiteral("Cancel"))->click();
        // The box must be gone before the counter is read, so the check sees the state after
        // Cancel.
        ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
        EXPECT_EQ(emulated(0).state().*counter.counter, before.*counter.counter);

        // Confirmed: the counter goes, and a notice that blocks nothing names the printer and the counter.
        counter.action->trigger();
        question = messageBoxWithText(MaintenanceCommands::counterQuestion(name, counter.letter));
        ASSERT_NE(question, nullptr);
        buttonTitled(question, confirm)->click();
        ASSERT_TRUE(waitUntil([&] { return emulated(0).state().*counter.counter == 0; }));
        // For example, letter A gives "Counter A of <name> was reset.". The notice is non-modal
        // and is closed by the test.
        QMessageBox *notice = messageBoxWithText(QStringLiteral("Counter %1 of %2 was reset.").arg(QLatin1Char(counter.letter)).arg(name));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->windowModality(), Qt::NonModal);
        notice->close();
        // Only that counter.
        for (const Counter &other : counters) {
            if (other.counter != counter.counter) {
                EXPECT_EQ(emulated(0).state().*other.counter, before.*other.counter);
            }
        }
    }
    // The emulator recorded no protocol violations across all three resets.
    EXPECT_TRUE(emulated(0).violations().empty());
}

TEST_F(MaintenanceActionsTest, SwitchingUsbSerialAsksForAPowerCycleAndTheCheckboxSilencesIt)
{
    open(QStringLiteral("QX30"), 1);
    KvxPrinter *printer = printerAt(0);
    waitUntilProbed(printer);
    PrinterDetailView &details = *session->window().detailView();
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer; }));
    // The test starts with serial reporting off, the switch usable, and the power-cycle alert not
    // suppressed.
    ASSERT_FALSE(printer->usbISerial());
    ASSERT_TRUE(details.usbISerialSwitch()->isEnabled());
    ASSERT_FALSE(Preferences::boolForKey(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert")));
    const QString name = AlertSubject::nameOf(printer);
    const QString powerCycle = QStringLiteral("Please power-cycle this printer now to complete the process!");

    // Asked first, naming the printer.
    details.usbISerialSwitch()->click();
    QMessageBox *question = messageBoxWithText(MaintenanceCommands::usbSerialQuestion(name, true));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(buttonTitles(question), QStringList({QStringLiteral("Cancel"), QStringLiteral("Switch On")}));
    // The switch stays unchecked while the question is open.
    EXPECT_FALSE(details.usbISerialSwitch()->isChecked());

    // The power-cycle alert comes once the printer answered the switch, with the printer's name beside
    // its text; the user ticks its box.
    QString shownText, shownInformative, shownTitle;
    bool hadIcon = false;
    // Armed before the confirming click, because the alert appears only later. It waits up to
    // 10000 ms for a box with the power-cycle text, records what the box showed, ticks its
    // checkbox and clicks its first button.
    whenMessageBoxAppears(
        [&](QMessageBox *box) {
            shownText = box->text();
            shownInformative = box->informativeText();
            shownTitle = box->windowTitle();
            hadIcon = !box->iconPixmap().isNull();
            ASSERT_NE(box->checkBox(), nullptr);
            box->checkBox()->click();
            box->buttons().first()->click();
        },
        10000, powerCycle);
    buttonTitled(question, QStringLiteral("Switch On"))->click();
    // The switch shows the printer's answer, not the click.
    ASSERT_TRUE(waitUntil([&] { return printer->usbISerial(); }));
    EXPECT_TRUE(waitUntil([&] { return details.usbISerialSwitch()->isChecked(); }));
    // Ticking the box stores the suppression preference that keeps the alert away on the next
    // switch.
    ASSERT_TRUE(waitUntil([] { return Preferences::boolForKey(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert")); }));
    EXPECT_EQ(shownText, powerCycle);
    EXPECT_EQ(shownInformative, AlertSubject::printerLine(name));
    EXPECT_TRUE(shownTitle.startsWith(name));
    EXPECT_TRUE(hadIcon);
    EXPECT_NE(messageBoxWithText(QStringLiteral("USB serial-number reporting of %1 was switched on.").arg(name)), nullptr);
    EXPECT_TRUE(emulated(0).state().usbISerialSetting);
    // One clean-up for the one switch.
    EXPECT_TRUE(waitUntil([&] { return queueCleanups.load() == 1; }));
    closeAllMessageBoxes();

    // Switched back: the printer changes, and no power-cycle alert asks again.
    ASSERT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
    details.usbISerialSwitch()->click();
    question = messageBoxWithText(MaintenanceCommands::usbSerialQuestion(name, false));
    ASSERT_NE(question, nullptr);
    buttonTitled(question, QStringLiteral("Switch Off"))->click();
    ASSERT_TRUE(waitUntil([&] { return !emulated(0).state().usbISerialSetting && !printer->usbISerial(); }));
    ASSERT_TRUE(waitUntilSettled([&] { return !printer->hasPendingWork(); }));
    // Pending events are processed so any alert still queued is shown before the boxes are
    // searched for the power-cycle text.
    drainEvents();
    for (QMessageBox *box : visibleMessageBoxes())
        EXPECT_NE(box->text(), powerCycle);
    // The second switch ran the second clean-up, even though no alert asked again.
    EXPECT_EQ(queueCleanups.load(), 2);
    // A timeout of 0 checks only the boxes visible right now: a successful clean-up must leave no
    // failure notice.
    EXPECT_EQ(messageBoxWithText(QStringLiteral("Some print queues of %1 could not be deleted.").arg(name), std::chrono::milliseconds(0)), nullptr);
    closeAllMessageBoxes();

    // A queue the print system would not delete: the user is told, not only the log.
    setPrintQueueCleanupOutcome([this] {
        ++queueCleanups;
        return false;
    });
    details.usbISerialSwitch()->click();
    question = messageBoxWithText(MaintenanceCommands::usbSerialQuestion(name, true));
    ASSERT_NE(question, nullptr);
    buttonTitled(question, QStringLiteral("Switch On"))->click();
    QMessageBox *left = messageBoxWithText(QStringLiteral("Some print queues of %1 could not be deleted.").arg(name));
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->informativeText().startsWith(QStringLiteral("Delete them in the print system's settings")))
        << left->informativeText().toStdString();
    // Third switch, third clean-up.
    EXPECT_EQ(queueCleanups.load(), 3);
}

TEST_F(MaintenanceActionsTest, BusyPrinterShowsTheBusyAlertAndIsLeftAlone)
{
    // The printer starts out held by another client, which the test waits to see as -1.
    open(QStringLiteral("QX30:busy=1"), 1);
    KvxPrinter *printer = printerAt(0);
    PrinterDetailView &details = *session->window().detailView();
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer && printer->isOwnedValue() == -1; }));

    QString shownText;
    bool hadIcon = false;
    QString shownInformative;
    // Armed before the switch is confirmed. The callback records the busy alert's texts and icon,
    // then dismisses it with its first button.
    whenMessageBoxAppears(
        [&](QMessageBox *box) {
            shownText = box->text();
            shownInformative = box->informativeText();
            hadIcon = !box->iconPixmap().isNull();
            box->buttons().first()->click();
        },
        10000, QStringLiteral("The Selected printer is unavailable (busy)!"));
    details.usbISerialSwitch()->click();
    QMessageBox *question = messageBoxWithText(MaintenanceCommands::usbSerialQuestion(AlertSubject::nameOf(printer), true));
    ASSERT_NE(question, nullptr);
    buttonTitled(question, QStringLiteral("Switch On"))->click();
    // The wait ends once the callback has recorded the alert's text.
    ASSERT_TRUE(waitUntil([&] { return !shownText.isEmpty(); }));
    EXPECT_EQ(shownText, QStringLiteral("The Selected printer is unavailable (busy)!"));
    EXPECT_EQ(shownInformative, AlertSubject::printerLine(AlertSubject::nameOf(printer)));
    EXPECT_TRUE(hadIcon);
    // The command never reached the printer: the emulator's setting is unchanged, the switch stays
    // off, and no clean-up ran.
    EXPECT_FALSE(emulated(0).state().usbISerialSetting);
    EXPECT_FALSE(details.usbISerialSwitch()->isChecked());
    EXPECT_EQ(queueCleanups.load(), 0);
}
