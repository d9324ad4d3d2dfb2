// Maintenance: resetting the media counters and switching the printer's USB serial number
// reporting, with what follows a switch (the print queues of the model go, the user is asked to
// power-cycle the printer).

#include "printers/device/KvxPrinter.h"

#include "platform/app/AlertPresenter.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Preferences.h"
#include "printers/protocol/KvxCommands.h"
#include "printers/device/PrintQueueCleanup.h"

namespace {

const char *const kPowerCycleMessage =
    QT_TRANSLATE_NOOP("KvxPrinter", "Please power-cycle this printer now to complete the process!");
const char *const kBusyMessage = QT_TRANSLATE_NOOP("KvxPrinter", "The Selected printer is unavailable (busy)!");

QByteArray counterClearPayload(char letter)
{
    return QByteArray("C") + letter + QByteArray("\r\0", 2);
}

QByteArray usbISerialPayload(bool on)
{
    return QByteArray("0") + (on ? '1' : '0') + QByteArray("\r\0", 2);
}

}  // namespace

bool KvxPrinter::openForMaintenance()
{
    if (holdInterfaceOpen())
        return true;
    showPrinterBusyAlert();
    return false;
}

bool KvxPrinter::resetCounter(char letter, std::function<void(bool written)> done)
{
    if (letter != 'A' && letter != 'B' && letter != 'M')
        return false;
    // The write needs an open interface: held here, let go after the write, as the switch does.
    if (!openForMaintenance())
        return false;
    queueWhileAttached([this, letter, done = std::move(done)] {
        sendPrinterCommand(KvxCommandClearCounter, counterClearPayload(letter));
        if (done) {
            const bool written = writeStatus() == kIOReturnSuccess;
            MainQueue::async([done, written] { done(written); });
        }
    });
    queueWhileAttached([this] { releaseInterfaceHold(); });
    return true;
}

void KvxPrinter::resetCounterA() { resetCounter('A'); }
void KvxPrinter::resetCounterB() { resetCounter('B'); }
void KvxPrinter::resetCounterM() { resetCounter('M'); }

void KvxPrinter::writeUsbISerial(bool on)
{
    // The flag is read back by the switch right after this write, on the same queue, before the
    // interface is closed; a second, delayed read would only find the interface closed.
    queueWhileAttached([this, on] { sendPrinterCommand(KvxCommandSetUSBISerial, usbISerialPayload(on)); });
}

void KvxPrinter::setUsbISerial(bool on)
{
    if (on == usbISerial())
        return;
    if (on)
        enableUSBSerial(this);
    else
        disableUSBSerial(this);
}

bool KvxPrinter::switchUSBSerial(bool on, std::function<void(bool written)> done)
{
    if (!openForMaintenance())
        return false;
    writeUsbISerial(on);
    if (done) {
        queueWhileAttached([done = std::move(done), this] {
            const bool written = writeStatus() == kIOReturnSuccess;
            MainQueue::async([done, written] { done(written); });
        });
    }
    queryUsbISerial();
    queueWhileAttached([this] {
        releaseInterfaceHold();
        // Queued behind the flag's store, so the alert compares the flag just read.
        auto self = std::static_pointer_cast<KvxPrinter>(shared_from_this());
        MainQueue::async([self] { self->showPowerCycleAlert(); });
        deleteExistingPrinterQueues();
    });
    return true;
}

bool KvxPrinter::enableUSBSerial(QObject *sender)
{
    Q_UNUSED(sender);
    return switchUSBSerial(true, {});
}

bool KvxPrinter::disableUSBSerial(QObject *sender)
{
    Q_UNUSED(sender);
    return switchUSBSerial(false, {});
}

bool KvxPrinter::switchUsbISerial(bool on, std::function<void(bool written)> done)
{
    if (on == usbISerial())
        return false;
    return switchUSBSerial(on, std::move(done));
}

void KvxPrinter::deleteExistingPrinterQueues()
{
    ++m_printQueueCleanupsStarted;
    const bool succeeded = runPrintQueueCleanup();
    m_printQueueCleanupFailed.store(!succeeded);
    ++m_printQueueCleanupsEnded;
    std::weak_ptr<UsbPrinter> weak = weak_from_this();
    MainQueue::async([weak, succeeded] {
        if (auto self = std::static_pointer_cast<KvxPrinter>(weak.lock()))
            emit self->printQueueCleanupEnded(succeeded);
    });
}

void KvxPrinter::showPowerCycleAlert()
{
    if (Preferences::powerCycleAlertSuppressed())
        return;
    const bool reportsSerial = !serialNumberUSB().isEmpty();
    // Nothing to do when the device already reports its serial number the way the flag asks.
    if (usbISerial() == reportsSerial)
        return;
    Alert alert;
    alert.messageText = tr(kPowerCycleMessage);
    alert.iconName = image();
    alert.subjectKey = keyUSBdevice();
    alert.showsSuppressionButton = true;
    MainQueue::async([alert] {
        const AlertResult result = AlertPresenter::current().runModal(alert);
        if (result.suppressed)
            Preferences::setPowerCycleAlertSuppressed(true);
    });
}

void KvxPrinter::showPrinterBusyAlert()
{
    Alert alert;
    alert.messageText = tr(kBusyMessage);
    alert.iconName = image();
    alert.subjectKey = keyUSBdevice();
    if (MainQueue::isMainThread())
        AlertPresenter::current().runModal(alert);
    else
        MainQueue::sync([&alert] { AlertPresenter::current().runModal(alert); });
}
