// What the printer tells about itself: the seven information queries, the probe that runs them when
// a printer arrives, and the properties that read their stored values.

#include "printers/PXUSBPrinterKVX.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/MOBREL_Log.h"
#include "platform/app/MainQueue.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/KVXModelImages.h"
#include "printers/KVXModels.h"
#include "printers/KVXStatus.h"

#include <algorithm>
#include <iterator>

QString PXUSBPrinterKVX::stringForQXStatusString(const QString &codeText)
{
    return ::stringForQXStatusString(codeText);
}

// The block runs on the command queue only if the object is still alive when its turn comes. The
// locked pointer keeps the object alive for the whole run, since the block itself captures only a
// raw this.
void PXUSBPrinterKVX::queueWhileAttached(std::function<void()> block)
{
    std::weak_ptr<PXUSBPrinter> weak = weak_from_this();
    printerCommandQueue().async([weak, block = std::move(block)] {
        if (const std::shared_ptr<PXUSBPrinter> self = weak.lock())
            block();
    });
}

void PXUSBPrinterKVX::runQuery(KVXQuery query)
{
    // The send and the read run back to back in one queued block, so no other queued command can
    // come between a query and its reply.
    queueWhileAttached([this, query] {
        const KVXQueryInfo &info = queryInfo(query);
        sendPrinterCommand(info.code);
        const QByteArray reply = printerReply();
        if (query == KVXQuery::PrinterStatus) {
            // A reply with no data records "NULL". A reply whose text cannot be read records an
            // empty string through value_or.
            const std::optional<QString> code = hasReply(reply) ? replyText(reply) : std::optional<QString>(QStringLiteral("NULL"));
            QMutexLocker lock(&m_statusCodeMutex);
            m_lastStatusCode = code.value_or(QString());
        }
        const std::optional<QString> value = queryValueForReply(query, reply);
        // This counts every reply that carried text, before the value check. askUntilAnswered and
        // the probe's summary compare these counts, not stored values.
        if (replyText(reply))
            ++m_queryAnswers[static_cast<size_t>(query)];
        if (!value)
            return;
        // A serial number that was read once stays when a later read fails: the placeholder is for
        // a printer that never told it.
        if (query == KVXQuery::SerialNumber && !hasReply(reply)
            && !deviceInfoDict()->string(MOBREL_PXPrinterSerialNumber).isNull())
            return;
        // The store and its announcement happen on the main thread, in the order the replies came.
        auto self = std::static_pointer_cast<PXUSBPrinterKVX>(shared_from_this());
        // The store is posted to the main thread with a strong pointer. It lands in reply order,
        // and the object lives until it is done.
        MainQueue::async([self, query, value = *value] {
            const KVXQueryInfo &info = queryInfo(query);
            self->storeDeviceInfoValue(QString::fromLatin1(info.key), value, info.property);
            const QString line = queryStoredLogLine(query, value);
            if (!line.isNull())
                logLine(LogLevel::Info, line);
        });
    });
}

// This is an atomic read, so the update's thread can poll it while the command queue bumps it.
unsigned PXUSBPrinterKVX::queryAnswers(KVXQuery query) const
{
    return m_queryAnswers[static_cast<size_t>(query)].load();
}

QString PXUSBPrinterKVX::lastStatusCode() const
{
    // The mutex is needed because the command queue writes this value while other threads read it.
    QMutexLocker lock(&m_statusCodeMutex);
    return m_lastStatusCode;
}

// Each call only queues its query. A property read right after still returns the previously stored
// value until the main-thread store runs.
void PXUSBPrinterKVX::updatePrinterStatus() { runQuery(KVXQuery::PrinterStatus); }
void PXUSBPrinterKVX::getPrinterFirmwareVersion() { runQuery(KVXQuery::FirmwareVersion); }
void PXUSBPrinterKVX::updatePrinterSerialNumber() { runQuery(KVXQuery::SerialNumber); }
void PXUSBPrinterKVX::getPrinterColorTableVersion() { runQuery(KVXQuery::ColorTableVersion); }
void PXUSBPrinterKVX::getPrinterColorTableChecksum() { runQuery(KVXQuery::ColorTableChecksum); }
void PXUSBPrinterKVX::getPrinterLifetimeCounter() { runQuery(KVXQuery::LifetimeCounter); }
void PXUSBPrinterKVX::getUSB_ISerial() { runQuery(KVXQuery::USBISerial); }

QString PXUSBPrinterKVX::colorTableVersion() const
{
    return deviceInfoDict()->string(MOBREL_PXPrinterColorTableVersion);
}

QString PXUSBPrinterKVX::colorTableChecksum() const
{
    return deviceInfoDict()->string(MOBREL_PXPrinterColorTableChecksum);
}

QString PXUSBPrinterKVX::lifetimeCounter() const
{
    return deviceInfoDict()->string(MOBREL_PXPrinterLifetimeCounter);
}

bool PXUSBPrinterKVX::usbISerial() const
{
    return usbISerialFromFlagText(deviceInfoDict()->string(MOBREL_KVX_USB_ISerialisSet));
}

// registerModelImages runs before the lookup so that the name table is filled.
QString PXUSBPrinterKVX::image() const
{
    registerModelImages();
    return imageNameForModel(KVXModels::current().modelForProductID(productID()));
}

void PXUSBPrinterKVX::getDeviceCustomInfo()
{
    // The queries are queued only if the hold succeeds. The last queued block releases it, so the
    // interface stays open for every query before it.
    if (holdInterfaceOpen()) {
        const auto answersSoFar = [this] {
            unsigned total = 0;
            for (KVXQuery query : kProbeQueries)
                total += queryAnswers(query);
            return total;
        };
        // Counts are taken before queuing, so only answers that arrive after this point count
        // toward the summary.
        const unsigned before = answersSoFar();
        for (KVXQuery query : kProbeQueries)
            runQuery(query);
        // Let go after the last reply; the last hold closes it, also when it was open before the probe.
        queueWhileAttached([this, before, answersSoFar] {
            const unsigned asked = unsigned(std::size(kProbeQueries));
            // Other queued queries, such as askUntilAnswered's, can also bump the counters, so the
            // difference is clamped. For example, with 4 asked and 3 answered, the log reads "1 of
            // 4".
            const unsigned answered = std::min(answersSoFar() - before, asked);
            if (answered < asked)
                logLine(LogLevel::Info, QString::number(asked - answered) + QStringLiteral(" of ") + QString::number(asked)
                                            + QStringLiteral(" answers from ") + descriptionUTF8()
                                            + QStringLiteral(" did not come; it keeps the values read before. Check its "
                                                             "cable and power; plugging it in again reads them anew."));
            releaseInterfaceHold();
        });
    }
    // The package check runs on the calling thread whether or not the hold succeeded, so the new
    // version is logged even when no query was queued.
    verifyFirmwareArchive();
    const QString version = newFirmwareVersion();
    MOBREL_Log::debug(QStringLiteral("newFirmwareVersion  ") + orNull(version));
}

void PXUSBPrinterKVX::observeValueForKeyPath(const QString &keyPath, QObject *object, const QVariantMap &change,
                                             void *context)
{
    Q_UNUSED(object);
    Q_UNUSED(context);
    // Only the change dictionary is logged; the object and the context are ignored.
    QStringList entries;
    for (auto it = change.cbegin(); it != change.cend(); ++it)
        entries << it.key() + QStringLiteral(" = ") + it.value().toString();
    logLine(LogLevel::Info, QStringLiteral("new value {") + entries.join(QStringLiteral("; "))
                                + QStringLiteral("} for keypath ") + keyPath);
}
