#include "PrinterAttentionWatch.h"

#include "printers/protocol/KvxStatus.h"

#include "AlertSubject.h"

#include "diagnostics/VisibleText.h"
#include "platform/app/Preferences.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/protocol/KvxStatusLook.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>

#include <utility>

namespace {

// Printer-supplied text in a notice: visible (no control characters) and short enough for a bubble.
QString boundedText(const QString &text, qsizetype maximum)
{
    QString shown = visibleText(text).simplified();
    if (shown.size() > maximum)
        shown = shown.left(maximum - 1) + QChar(0x2026);
    return shown;
}

constexpr qsizetype kMaximumStatusLength = 60;
constexpr qsizetype kMaximumReasonLength = 300;
// How long a notice waits for the printer's serial number before it names the printer without it.
constexpr std::chrono::milliseconds kSerialNumberWait{3000};
// How long notices of the printers found as the program starts wait for its window to come to the
// front: the person who just started it sees them there.
constexpr std::chrono::milliseconds kStartWait{5000};

}  // namespace

PrinterAttentionWatch::PrinterAttentionWatch(PrinterRegistry &registry, Sink sink, QObject *parent)
    : QObject(parent), m_registry(registry), m_sink(std::move(sink)), m_windowActive(&applicationWindowActive)
{
    connect(&registry, &PrinterRegistry::printerAdded, this,
            [this](KvxPrinter *printer) { watchPrinter(printer); });
    connect(&registry, &PrinterRegistry::printerRemoved, this, &PrinterAttentionWatch::printerRemoved);
    // What the printers listed now report waits with the rest of the start (see endStart).
    for (const std::shared_ptr<KvxPrinter> &printer : registry.printers())
        watchPrinter(printer.get());

    KvxUpdateOperations &updates = registry.updateOperations();
    connect(&updates, &KvxUpdateOperations::operationStarted, this, &PrinterAttentionWatch::followUpdate);
    for (const std::shared_ptr<KvxUpdateOperation> &operation : updates.runningOperations())
        followUpdate(operation.get());

    QTimer::singleShot(kStartWait, this, &PrinterAttentionWatch::endStart);
}

void PrinterAttentionWatch::endStart()
{
    if (!m_starting)
        return;
    m_starting = false;
    for (const DesktopNotice &notice : std::exchange(m_heldAtStart, {}))
        tell(notice, false);
}

void PrinterAttentionWatch::setWindowActive(WindowActive windowActive)
{
    m_windowActive = windowActive ? std::move(windowActive) : WindowActive(&applicationWindowActive);
}

bool PrinterAttentionWatch::applicationWindowActive()
{
    // Any window of the application: a printer's details window in front counts as the person looking.
    return QApplication::activeWindow() != nullptr;
}

void PrinterAttentionWatch::watchPrinter(KvxPrinter *printer)
{
    if (!printer)
        return;
    connect(printer, &UsbPrinter::changed, this, [this, printer](PrinterField field) {
        if (field == PrinterField::PrinterStatus)
            lookAgain(printer);
        else if (m_namePending.contains(printer->keyUSBdevice()))
            tellWhenNamed(printer);
    });
    // A printer that arrives needing the user is news as much as one that comes to need it.
    lookAgain(printer);
}

void PrinterAttentionWatch::printerRemoved(KvxPrinter *printer)
{
    if (!printer)
        return;
    disconnect(printer, nullptr, this, nullptr);
    // What the printer was told of stays for the run: a printer that comes back (restarted in its
    // update, power-cycled, its cable moved) reporting the same is no news.
    m_namePending.remove(printer->keyUSBdevice());
}

bool PrinterAttentionWatch::updateRunsFor(const QString &key) const
{
    const std::shared_ptr<KvxUpdateOperation> operation = m_registry.updateOperations().operationForKey(key);
    return operation && !operation->isFinished();
}

void PrinterAttentionWatch::lookAgain(const KvxPrinter *printer)
{
    // While its update runs the printer restarts, reports its loader and is opened by the update's
    // worker: none of it is for the person, and the update's end is told. Its state afterwards is
    // looked at when the update has ended.
    const QString key = printer->keyUSBdevice();
    if (updateRunsFor(key))
        return;
    // The window is in front: the start is over, the person sees the printers there.
    if (m_starting && m_windowActive())
        endStart();
    const KvxPrinterStatus status = printer->reportedStatus();
    // A status query that got no answer (or no code) keeps the placeholder's "Idle": that is no news
    // of the printer, and a ribbon still out must not be told again when the next answer comes.
    if (status.wasRead() && !status.fromDigits && !status.isUpdateMode())
        return;
    const KvxStatusLook look = lookForStatus(status);
    const KvxPrinterStatus now = look == KvxStatusLook::Attention || look == KvxStatusLook::Error ? status
                                                                                                  : KvxPrinterStatus();
    const KvxPrinterStatus before = m_told.value(key);
    m_told.insert(key, now);
    m_namePending.remove(key);
    if (now.wasRead() && now.text != before.text)
        tellWhenNamed(printer);
}

void PrinterAttentionWatch::tellWhenNamed(const KvxPrinter *printer)
{
    // The status is the probe's first answer, the serial number a later one: with two printers of a
    // model, a notice without it would not say which one. It waits for the serial number's notice
    // (a printer that does not tell it leaves a placeholder, which comes as well), for a while at most.
    const QString key = printer->keyUSBdevice();
    const bool serialKnown = !printer->printerSerialNumber().isEmpty() || !printer->serialNumberUSB().isEmpty();
    if (!serialKnown && !m_namePending.contains(key)) {
        const quint64 wait = ++m_lastWait;
        m_namePending.insert(key, wait);
        QTimer::singleShot(kSerialNumberWait, this, [this, key, wait] {
            if (m_namePending.value(key) != wait)
                return;
            if (const std::shared_ptr<KvxPrinter> listed = m_registry.printerForKey(key)) {
                m_namePending.remove(key);
                tell(statusNotice(key, AlertSubject::nameOf(listed.get()), m_told.value(key)), true);
            }
        });
        return;
    }
    if (!serialKnown)
        return;
    m_namePending.remove(key);
    tell(statusNotice(key, AlertSubject::nameOf(printer), m_told.value(key)), true);
}

void PrinterAttentionWatch::followUpdate(KvxUpdateOperation *operation)
{
    if (!operation)
        return;
    QPointer<KvxUpdateOperation> guarded(operation);
    connect(operation, &KvxUpdateOperation::finished, this, [this, guarded] {
        if (guarded)
            updateEnded(guarded.data());
    });
}

void PrinterAttentionWatch::updateEnded(KvxUpdateOperation *operation)
{
    // An abandoned update is the program ending; a cancel is the person's own doing in the window.
    if (operation->wasAbandoned())
        return;
    if (!operation->wasCancelled()) {
        // The reason reads "<stage>: <what happened>", as the update's panel shows it.
        const QString key = operation->key();
        tell(updateEndNotice(key, AlertSubject::nameForKey(m_registry, key), operation->succeeded(),
                             operation->failureReason(), operation->warning()),
             false);
    }
    // What the printer needs now, after the update.
    if (const std::shared_ptr<KvxPrinter> printer = m_registry.printerForKey(operation->key()))
        lookAgain(printer.get());
}

void PrinterAttentionWatch::tell(const DesktopNotice &notice, bool foundAtStart)
{
    if (!m_sink || m_windowActive() || !Preferences::desktopNotificationsShown())
        return;
    if (foundAtStart && m_starting) {
        m_heldAtStart.removeIf([&](const DesktopNotice &held) { return held.subjectKey == notice.subjectKey; });
        m_heldAtStart.append(notice);
        return;
    }
    m_sink(notice);
}

QString PrinterAttentionWatch::adviceFor(const KvxPrinterStatus &status)
{
    switch (status.tableCode().value_or(-1)) {
    case 1000: return tr("Close the printer's cover.");
    case 1010: return tr("Put the scrap box back into the printer.");
    case 1100: return tr("Load paper.");
    case 1200: return tr("Replace the ribbon.");
    case 1300: return tr("Open the printer and take out the jammed paper.");
    case 1400: return tr("Take the ribbon out and load it again, or replace it.");
    case 1500: return tr("Load the paper that goes with the ribbon.");
    case 1600: return tr("Send the print again.");
    default:
        return lookForStatus(status) == KvxStatusLook::Error
            ? tr("Look at the printer's panel or its manual, then switch the printer off and on again.")
            : tr("Look at the printer's panel or its manual.");
    }
}

QString PrinterAttentionWatch::reportedText(const KvxPrinterStatus &status)
{
    return boundedText(displayStatusText(status.text), kMaximumStatusLength);
}

DesktopNotice PrinterAttentionWatch::statusNotice(const QString &key, const QString &printerName,
                                                  const KvxPrinterStatus &status)
{
    const KvxStatusLook look = lookForStatus(status);
    const QString advice = adviceFor(status);
    DesktopNotice notice;
    notice.subjectKey = key;
    if (look == KvxStatusLook::Error) {
        notice.summary = tr("%1 reports an error").arg(printerName);
        notice.iconName = QStringLiteral("dialog-error");
        notice.category = QStringLiteral("device.error");
        notice.urgency = DesktopNotice::Urgency::Critical;
    } else {
        notice.summary = tr("%1 needs attention").arg(printerName);
        notice.iconName = QStringLiteral("dialog-warning");
        notice.category = QStringLiteral("device");
    }
    notice.body = tr("The printer reports \u201c%1\u201d. %2").arg(reportedText(status), advice);
    return notice;
}

DesktopNotice PrinterAttentionWatch::updateEndNotice(const QString &key, const QString &printerName, bool succeeded,
                                                     const QString &reason, const QString &warning)
{
    DesktopNotice notice;
    // Its own bubble: what the printer needs right after the update must not replace the result.
    notice.subjectKey = key + QStringLiteral("/update");
    if (succeeded && !warning.isEmpty()) {
        // Not "nothing more to do": the colors want a look.
        notice.summary = tr("The firmware update of %1 has finished with a warning").arg(printerName);
        notice.body = tr("The printer runs its new firmware. %1\nPrint a test photo and check its colors; if they "
                         "look wrong, update the printer again.")
                          .arg(boundedText(warning, kMaximumReasonLength));
        notice.iconName = QStringLiteral("dialog-warning");
        notice.category = QStringLiteral("transfer.complete");
    } else if (succeeded) {
        notice.summary = tr("The firmware update of %1 has finished").arg(printerName);
        notice.body = tr("The printer runs its new firmware. There is nothing more to do.");
        notice.iconName = QStringLiteral("emblem-ok-symbolic");
        notice.category = QStringLiteral("transfer.complete");
    } else {
        notice.summary = tr("The firmware update of %1 did not finish").arg(printerName);
        QString shownReason = boundedText(reason, kMaximumReasonLength);
        while (shownReason.endsWith(QLatin1Char('.')))
            shownReason.chop(1);
        notice.body = shownReason.isEmpty()
            ? tr("Open KVX Printer Utility to resume or retry the update.")
            : tr("It stopped while %1.\nOpen KVX Printer Utility to resume or retry the update.").arg(shownReason);
        notice.iconName = QStringLiteral("dialog-error");
        notice.category = QStringLiteral("transfer.error");
        notice.urgency = DesktopNotice::Urgency::Critical;
    }
    return notice;
}
