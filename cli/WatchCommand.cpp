#include "KvxctlCommands.h"
#include "KvxctlOutput.h"
#include "KvxctlSession.h"
#include "MetricsTextfile.h"
#include "PrinterMetrics.h"
#include "ServiceNotifier.h"
#include "TerminationSignals.h"

#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "printers/protocol/KvxStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QTimer>

#include <csignal>

namespace {

// The longest the service's start waits for the first probe of the printers attached at the start.
constexpr double kReadyWaitSeconds = 30;

// Prints what happens to the printer list: arrivals, removals and changes of the values a printer
// shows (the keys of the JSON form), each change once.
class Watcher : public QObject {
public:
    Watcher(const KvxctlContext &context, PrinterRegistry &registry)
        : m_context(context)
    {
        connect(&registry, &PrinterRegistry::printerAdded, this, [this](KvxPrinter *printer) { added(printer); });
        connect(&registry, &PrinterRegistry::printerRemoved, this, [this](KvxPrinter *printer) { removed(printer); });
        for (const auto &printer : registry.printers())
            added(printer.get());
    }

private:
    void added(KvxPrinter *printer)
    {
        QHash<QString, QJsonValue> &values = m_values[printer];
        for (const QString &key : printerJsonKeys())
            values.insert(key, printerJsonValue(*printer, key));
        connect(printer, &UsbPrinter::changed, this, [this, printer] { onPrinterChanged(printer); });
        if (m_context.options.json) {
            QJsonObject line;
            line.insert(QStringLiteral("event"), QStringLiteral("added"));
            line.insert(QStringLiteral("printer"), printerJson(*printer));
            m_context.out(compactJson(line) + QLatin1Char('\n'));
        } else {
            //: a line of kvxctl watch: a printer arrived (key, manufacturer, model, USB serial, status)
            m_context.out(QCoreApplication::translate("WatchCommand", "added    %1  %2 %3  serial: %4  status: %5")
                              .arg(printer->keyUSBdevice(), printerTextValue(*printer, QStringLiteral("manufacturer")),
                                   printerTextValue(*printer, QStringLiteral("model")),
                                   printerTextValue(*printer, QStringLiteral("serialNumberUSB")),
                                   UsbPrinter::displayUsbStatus(printerTextValue(*printer, QStringLiteral("status"))))
                          + QLatin1Char('\n'));
        }
    }

    void removed(KvxPrinter *printer)
    {
        disconnect(printer, nullptr, this, nullptr);
        m_values.remove(printer);
        if (m_context.options.json) {
            QJsonObject line;
            line.insert(QStringLiteral("event"), QStringLiteral("removed"));
            line.insert(QStringLiteral("keyUSBdevice"), printer->keyUSBdevice());
            m_context.out(compactJson(line) + QLatin1Char('\n'));
        } else {
            //: a line of kvxctl watch: a printer left (key, manufacturer, model)
            m_context.out(QCoreApplication::translate("WatchCommand", "removed  %1  %2 %3")
                              .arg(printer->keyUSBdevice(), printerTextValue(*printer, QStringLiteral("manufacturer")),
                                   printerTextValue(*printer, QStringLiteral("model")))
                          + QLatin1Char('\n'));
        }
    }

    // One field changed, and some shown values follow from several (the identity): look at every one.
    void onPrinterChanged(KvxPrinter *printer)
    {
        auto found = m_values.find(printer);
        if (found == m_values.end())
            return;
        for (const QString &key : printerJsonKeys()) {
            const QJsonValue value = printerJsonValue(*printer, key);
            if (found->value(key) == value)
                continue;
            found->insert(key, value);
            if (m_context.options.json) {
                QJsonObject line;
                line.insert(QStringLiteral("event"), QStringLiteral("changed"));
                line.insert(QStringLiteral("keyUSBdevice"), printer->keyUSBdevice());
                line.insert(QStringLiteral("property"), key);
                line.insert(QStringLiteral("value"), value);
                m_context.out(compactJson(line) + QLatin1Char('\n'));
            } else {
                // The property's name is the one --json writes; a status value is shown translated.
                QString shown = printerTextValue(*printer, key);
                if (key == QLatin1String("status"))
                    shown = UsbPrinter::displayUsbStatus(shown);
                else if (key == QLatin1String("printerStatus"))
                    shown = displayStatusText(shown);
                //: a line of kvxctl watch: a value of a printer changed (key, property name, new value)
                m_context.out(QCoreApplication::translate("WatchCommand", "changed  %1  %2: %3")
                                  .arg(printer->keyUSBdevice(), key, shown)
                              + QLatin1Char('\n'));
            }
        }
    }

    const KvxctlContext &m_context;
    QHash<KvxPrinter *, QHash<QString, QJsonValue>> m_values;
};

}  // namespace

int runWatchCommand(const KvxctlContext &context)
{
    return runWatch(context, nullptr);
}

int runWatch(const KvxctlContext &context, KvxctlSession *openedSession)
{
    if (!context.options.arguments.isEmpty()) {
        context.error(QCoreApplication::translate("WatchCommand", "watch takes no arguments"));
        return KvxctlExitUsage;
    }
    const QString &textfileDirectory = context.options.textfileDirectory;
    if (!textfileDirectory.isEmpty() && !QFileInfo(textfileDirectory).isDir()) {
        context.error(QCoreApplication::translate("WatchCommand",
                                                  "--textfile: \"%1\" is not a directory; create it or name another")
                          .arg(textfileDirectory));
        return KvxctlExitFailed;
    }
    // Signals are caught from the start, so a person who stops the watch early still gets a clean end.
    QEventLoop loop;
    bool stopAsked = false;  // a signal, or the --timeout bound
    const auto stop = [&loop, &stopAsked] {
        stopAsked = true;
        loop.quit();
    };
    TerminationSignals termination([&stop](int) { stop(); });
    if (!termination.isActive())
        context.error(QCoreApplication::translate("WatchCommand", "cannot watch for SIGINT and SIGTERM; stop with --timeout"));

    QString error;
    std::unique_ptr<KvxctlSession> ownSession;
    if (!openedSession) {
        ownSession = KvxctlSession::open(context.options, &error);
        if (!ownSession) {
            context.error(error);
            return KvxctlExitFailed;
        }
    }
    KvxctlSession *session = openedSession ? openedSession : ownSession.get();
    {
        // With --textfile the metrics file follows the same registry; a directory that cannot be
        // written ends the watch at once rather than leave the operator with a stale file.
        std::unique_ptr<PrinterMetrics> metrics;
        std::unique_ptr<MetricsTextfile> textfile;
        if (!textfileDirectory.isEmpty()) {
            metrics = std::make_unique<PrinterMetrics>(session->registry());
            textfile = std::make_unique<MetricsTextfile>(textfileDirectory, *metrics,
                                                         [&context](const QString &problem) { context.error(problem); });
            if (!textfile->writeNow())
                return KvxctlExitFailed;
        }
        Watcher watcher(context, session->registry());
        // Watching runs until interrupted; --timeout, when given, bounds it.
        QTimer bound;
        if (context.options.timeoutSeconds) {
            bound.setSingleShot(true);
            QObject::connect(&bound, &QTimer::timeout, &loop, stop);
            bound.start(int(std::min(*context.options.timeoutSeconds * 1000, 2e9)));
        }
        // Under systemd the service is ready once the printers there at the start have answered (or
        // the wait for them ran out); arrivals are printed meanwhile.
        ServiceNotifier service;
        if (service.isActive()) {
            session->waitUntilProbed(QDeadlineTimer(qint64(kReadyWaitSeconds * 1000)), [&stopAsked] { return stopAsked; });
            service.ready();
        }
        // A signal that came while the registry started has already asked to stop.
        if (!stopAsked)
            loop.exec();
        service.stopping();
        if (textfile && !textfile->finish())
            return KvxctlExitFailed;
    }
    return KvxctlExitOk;
}
