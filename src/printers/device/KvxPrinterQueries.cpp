// What the printer tells about itself: the seven information queries, the probe that runs them when
// a printer arrives, and the properties that read their stored values.

#include "printers/device/KvxPrinter.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"
#include "platform/app/MainQueue.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/device/KvxModelImages.h"
#include "printers/device/KvxModels.h"
#include "printers/protocol/KvxStatus.h"

#include <algorithm>
#include <iterator>

namespace {

// The printer's field a query's answer changes.
PrinterField changedField(KvxQuery query)
{
    // Every enumerator has its case; the return after the switch only covers a value outside them,
    // which is then announced as a status change.
    switch (query) {
    case KvxQuery::PrinterStatus: return PrinterField::PrinterStatus;
    case KvxQuery::FirmwareVersion: return PrinterField::FirmwareVersion;
    case KvxQuery::SerialNumber: return PrinterField::PrinterSerialNumber;
    case KvxQuery::ColorTableVersion: return PrinterField::ColorTableVersion;
    case KvxQuery::ColorTableChecksum: return PrinterField::ColorTableChecksum;
    case KvxQuery::LifetimeCounter: return PrinterField::LifetimeCounter;
    case KvxQuery::USBISerial: return PrinterField::UsbISerial;
    }
    return PrinterField::PrinterStatus;
}

}  // namespace

QString KvxPrinter::statusTextForCode(const QString &codeText)
{
    return ::statusTextForCode(codeText);
}

// The block runs on the printer's command queue in the order queued, and only while the printer
// object still exists. The weak pointer is locked first and held while the block runs, so blocks
// that capture this never run on a destroyed object.
void KvxPrinter::queueWhileAttached(std::function<void()> block)
{
    std::weak_ptr<UsbPrinter> weak = weak_from_this();
    printerCommandQueue().async([weak, block = std::move(block)] {
        if (const std::shared_ptr<UsbPrinter> self = weak.lock())
            block();
    });
}

void KvxPrinter::runQuery(KvxQuery query)
{
    // Send and read happen inside one queued block, so no other command on the queue can come
    // between a query and its reply.
    queueWhileAttached([this, query] {
        const KvxQueryInfo &info = queryInfo(query);
        sendPrinterCommand(info.code);
        const QByteArray reply = printerReply();
        const std::optional<QString> value = queryValueForReply(query, reply);
        // The shared pointer captured by the main-thread blocks keeps the object alive until the
        // store runs.
        auto self = std::static_pointer_cast<KvxPrinter>(shared_from_this());
        if (query == KvxQuery::PrinterStatus) {
            const KvxPrinterStatus status = keepStatusReply(reply);
            MainQueue::async([self, status] { self->storePrinterStatus(status, false); });
            return;
        }
        // The count rises for any reply that is text, even one that yields no value;
        // probeDeviceInfo and askUntilAnswered compare it before and after to tell whether the
        // printer answered.
        if (replyText(reply))
            ++m_queryAnswers[static_cast<size_t>(query)];
        if (!value)
            return;
        // A serial number that was read once stays when a later read fails: the placeholder is for
        // a printer that never told it.
        if (query == KvxQuery::SerialNumber && !hasReply(reply)
            && !deviceInfoDict()->string(DeviceInfoKey::PrinterSerialNumber).isNull())
            return;
        // The store and its announcement happen on the main thread, in the order the replies came.
        MainQueue::async([self, query, value = *value] { self->storeQueryValue(query, value, false); });
    });
}

// Stores the raw code under the mutex, since statusCode is read from other threads, then counts a
// text answer. For example, an empty reply stores "NULL", while a reply that is no text stores an
// empty code.
KvxPrinterStatus KvxPrinter::keepStatusReply(const QByteArray &reply)
{
    // No reply reads as the code "NULL"; a reply that is no text has no code at all.
    const std::optional<QString> code = hasReply(reply) ? replyText(reply) : std::optional<QString>(QStringLiteral("NULL"));
    {
        QMutexLocker lock(&m_statusCodeMutex);
        m_statusCode = code.value_or(QString());
    }
    if (replyText(reply))
        ++m_queryAnswers[static_cast<size_t>(KvxQuery::PrinterStatus)];
    return KvxPrinterStatus::forCodeText(code.value_or(QString()));
}

// With onlyIfChanged, an equal string already stored ends the call, so a poll that repeats the
// same answer neither announces nor logs; a stored value that is not a string is always replaced.
// The log line is written only when queryStoredLogLine gives one.
void KvxPrinter::storeQueryValue(KvxQuery query, const QString &value, bool onlyIfChanged)
{
    const KvxQueryInfo &info = queryInfo(query);
    const QString key = QString::fromLatin1(info.key);
    if (onlyIfChanged) {
        const QVariant stored = deviceInfoDict()->value(key);
        if (stored.typeId() == QMetaType::QString && stored.toString() == value)
            return;
    }
    storeDeviceInfoValue(key, value, changedField(query));
    const QString line = queryStoredLogLine(query, value);
    if (!line.isNull())
        logLine(LogLevel::Info, line);
}

void KvxPrinter::storePrinterStatus(const KvxPrinterStatus &status, bool onlyIfChanged)
{
    // The same rule applies to the status: an unchanged status with onlyIfChanged means no
    // announcement and no log line.
    if (onlyIfChanged && deviceInfoDict()->printerStatus() == status)
        return;
    deviceInfoDict()->setPrinterStatus(status);
    announce(PrinterField::PrinterStatus);
    logLine(LogLevel::Info, queryStoredLogLine(KvxQuery::PrinterStatus, status.text));
}

KvxPrinterStatus KvxPrinter::reportedStatus() const
{
    return deviceInfoDict()->printerStatus();
}

unsigned KvxPrinter::queryAnswers(KvxQuery query) const
{
    return m_queryAnswers[static_cast<size_t>(query)].load();
}

QString KvxPrinter::statusCode() const
{
    QMutexLocker lock(&m_statusCodeMutex);
    return m_statusCode;
}

void KvxPrinter::queryPrinterStatus() { runQuery(KvxQuery::PrinterStatus); }
void KvxPrinter::queryFirmwareVersion() { runQuery(KvxQuery::FirmwareVersion); }
void KvxPrinter::queryPrinterSerialNumber() { runQuery(KvxQuery::SerialNumber); }
void KvxPrinter::queryColorTableVersion() { runQuery(KvxQuery::ColorTableVersion); }
void KvxPrinter::queryColorTableChecksum() { runQuery(KvxQuery::ColorTableChecksum); }
void KvxPrinter::queryLifetimeCounter() { runQuery(KvxQuery::LifetimeCounter); }
void KvxPrinter::queryUsbISerial() { runQuery(KvxQuery::USBISerial); }

QString KvxPrinter::colorTableVersion() const
{
    return deviceInfoDict()->string(DeviceInfoKey::ColorTableVersion);
}

QString KvxPrinter::colorTableChecksum() const
{
    return deviceInfoDict()->string(DeviceInfoKey::ColorTableChecksum);
}

QString KvxPrinter::lifetimeCounter() const
{
    return deviceInfoDict()->string(DeviceInfoKey::LifetimeCounter);
}

bool KvxPrinter::usbISerial() const
{
    return usbISerialFromFlagText(deviceInfoDict()->string(DeviceInfoKey::UsbISerialIsSet));
}

QString KvxPrinter::image() const
{
    registerModelImages();
    return imageNameForModel(KvxModels::current().modelForProductID(productID()));
}

void KvxPrinter::probeDeviceInfo()
{
    // When the interface cannot be held, no query is queued, but the package is still read below.
    if (holdInterfaceOpen()) {
        const auto answersSoFar = [this] {
            unsigned total = 0;
            for (KvxQuery query : kProbeQueries)
                total += queryAnswers(query);
            return total;
        };
        // Answers are counted before queuing, so the final block sees what was added since; for
        // example, four queries with three new answers log "1 of 4".
        const unsigned before = answersSoFar();
        for (KvxQuery query : kProbeQueries)
            runQuery(query);
        // Let go after the last reply; the last hold closes it, also when it was open before the probe.
        queueWhileAttached([this, before, answersSoFar] {
            const unsigned asked = unsigned(std::size(kProbeQueries));
            // Other exchanges, such as a status poll, can raise the counts meanwhile, so the
            // difference is capped at the number asked, which keeps asked minus answered from
            // wrapping below zero.
            const unsigned answered = std::min(answersSoFar() - before, asked);
            if (answered < asked)
                logLine(LogLevel::Info, QString::number(asked - answered) + QStringLiteral(" of ") + QString::number(asked)
                                            + QStringLiteral(" answers from ") + descriptionUTF8()
                                            + QStringLiteral(" did not come; it keeps the values read before. Check its "
                                                             "cable and power; plugging it in again reads them anew."));
            releaseInterfaceHold();
        });
    }
    // Runs on the calling thread without waiting for the queued queries, so the logged version
    // comes from the package, not from the printer.
    verifyFirmwareArchive();
    const QString version = newFirmwareVersion();
    Log::debug(QStringLiteral("newFirmwareVersion  ") + orNull(version));
}

