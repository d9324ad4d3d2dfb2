#include "AppSessionFixture.h"

#include "platform/app/Preferences.h"
#include "printers/PrintQueueCleanup.h"

#include <QCheckBox>

#include <atomic>

namespace {

class MaintenanceActionsTest : public AppSessionFixture {
protected:
    void SetUp() override
    {
        AppSessionFixture::SetUp();
        // The print-queue clean-up after a switch must never reach a print system of this machine.
        setPrintQueueCleanupReplacement([this] { ++queueCleanups; });
    }
    void TearDown() override
    {
        AppSessionFixture::TearDown();
        setPrintQueueCleanupReplacement({});
    }

    std::atomic<int> queueCleanups{0};

    EmulatedPrinter &emulated(int index) const { return *session->backend().emulatedPrinters().at(index); }

    // The printer's probe ran to its end and what it stored is shown.
    void waitUntilProbed(PXUSBPrinterKVX *printer)
    {
        ASSERT_TRUE(waitUntil([&] {
            return !printer->isProbing() && printer->printerCommandQueue().waitUntilDrained(std::chrono::milliseconds(0))
                && !printer->firmwareVersion().isEmpty();
        }));
    }
};

}  // namespace

TEST_F(MaintenanceActionsTest, ResetCounterActionsClearTheirCounter)
{
    open(QStringLiteral("QX30"), 1);
    PXUSBPrinterKVX *printer = printerAt(0);
    waitUntilProbed(printer);
    MainWindow &window = session->window();
    struct Counter {
        QAction *action;
        uint32_t EmulatedPrinterState::*counter;
    };
    const QList<Counter> counters = {{window.actions()->resetCounterA(), &EmulatedPrinterState::counterA},
                                     {window.actions()->resetCounterB(), &EmulatedPrinterState::counterB},
                                     {window.actions()->resetCounterM(), &EmulatedPrinterState::counterM}};
    for (const Counter &counter : counters) {
        SCOPED_TRACE(counter.action->text().toStdString());
        const EmulatedPrinterState before = emulated(0).state();
        ASSERT_NE(before.*counter.counter, 0u);
        ASSERT_TRUE(counter.action->isEnabled());
        counter.action->trigger();
        ASSERT_TRUE(waitUntil([&] { return emulated(0).state().*counter.counter == 0; }));
        // Only that counter.
        for (const Counter &other : counters) {
            if (other.counter != counter.counter) {
                EXPECT_EQ(emulated(0).state().*other.counter, before.*other.counter);
            }
        }
    }
    EXPECT_TRUE(emulated(0).violations().empty());
}

TEST_F(MaintenanceActionsTest, SwitchingUsbSerialAsksForAPowerCycleAndTheCheckboxSilencesIt)
{
    open(QStringLiteral("QX30"), 1);
    PXUSBPrinterKVX *printer = printerAt(0);
    waitUntilProbed(printer);
    PrinterDetailView &details = *session->window().detailView();
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer; }));
    ASSERT_FALSE(printer->usbISerial());
    ASSERT_TRUE(details.usbISerialSwitch()->isEnabled());
    ASSERT_FALSE(Preferences::boolForKey(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert")));

    // The power-cycle alert comes once the printer answered the switch; the user ticks its box.
    QString shownText;
    bool hadIcon = false;
    whenMessageBoxAppears([&](QMessageBox *box) {
        shownText = box->text();
        hadIcon = !box->iconPixmap().isNull();
        ASSERT_NE(box->checkBox(), nullptr);
        box->checkBox()->click();
        box->buttons().first()->click();
    });
    details.usbISerialSwitch()->click();
    // The switch shows the printer's answer, not the click.
    ASSERT_TRUE(waitUntil([&] { return printer->usbISerial(); }));
    EXPECT_TRUE(waitUntil([&] { return details.usbISerialSwitch()->isChecked(); }));
    ASSERT_TRUE(waitUntil([] { return Preferences::boolForKey(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert")); }));
    EXPECT_EQ(shownText, QStringLiteral("Please power-cycle this printer now to complete the process!"));
    EXPECT_TRUE(hadIcon);
    EXPECT_TRUE(emulated(0).state().usbISerialSetting);
    EXPECT_TRUE(waitUntil([&] { return queueCleanups.load() == 1; }));

    // Switched back: the printer changes, and no alert asks again.
    ASSERT_TRUE(waitUntil([&] { return printer->printerCommandQueue().waitUntilDrained(std::chrono::milliseconds(0)); }));
    details.usbISerialSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return !emulated(0).state().usbISerialSetting && !printer->usbISerial(); }));
    ASSERT_TRUE(waitUntil([&] { return printer->printerCommandQueue().waitUntilDrained(std::chrono::milliseconds(0)); }));
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());
    EXPECT_EQ(queueCleanups.load(), 2);
}

TEST_F(MaintenanceActionsTest, BusyPrinterShowsTheBusyAlertAndIsLeftAlone)
{
    open(QStringLiteral("QX30:busy=1"), 1);
    PXUSBPrinterKVX *printer = printerAt(0);
    PrinterDetailView &details = *session->window().detailView();
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer && printer->isOwnedValue() == -1; }));

    QString shownText;
    bool hadIcon = false;
    whenMessageBoxAppears([&](QMessageBox *box) {
        shownText = box->text();
        hadIcon = !box->iconPixmap().isNull();
        box->buttons().first()->click();
    });
    details.usbISerialSwitch()->click();
    EXPECT_EQ(shownText, QStringLiteral("The Selected printer is unavailable (busy)!"));
    EXPECT_TRUE(hadIcon);
    EXPECT_FALSE(emulated(0).state().usbISerialSetting);
    EXPECT_FALSE(details.usbISerialSwitch()->isChecked());
    EXPECT_EQ(queueCleanups.load(), 0);
}
