// The status watch's look at a printer: its status and lifetime counter, asked while nothing else of
// ours uses the printer and no other application holds its interface, with the interface open for
// those two exchanges only. A print job that wants the interface meanwhile waits for two exchanges at
// most. The look leaves no trace unless the printer's answer changed something.

#include "printers/device/KvxPrinter.h"

#include "platform/app/MainQueue.h"
#include "printers/protocol/KvxCommands.h"
#include "printers/protocol/KvxReply.h"
#include "printers/protocol/KvxStatus.h"

bool KvxPrinter::isInUse() const
{
    if (isUpdateRunning() || updateOperation() || updateInProgress() || inFirmwareUpdate() || hasPendingWork())
        return true;
    const qint64 current = state();
    const int interface = interfaceStatus();
    return current == UsbStateOpen || current == UsbStateOpening || interface == UsbStateOpen
           || interface == UsbStateOpening;
}

QByteArray KvxPrinter::exchangeQuietly(KvxQuery query, bool *left)
{
    const KvxCommandFrame frame = buildCommandFrame(queryInfo(query).code, QByteArray());
    if (frame.bytes.isNull() || frame.internalError)
        return QByteArray();
    const IOReturn written = writeToInterfaceQuietly(frame.bytes);
    if (written != kIOReturnSuccess) {
        *left = written == kIOReturnNoDevice;
        return QByteArray();
    }
    KvxReplySource source = bulkInReplySource();
    source.setReadStatus = [left](IOReturn status) { *left = *left || status == kIOReturnNoDevice; };
    // A reply header beyond the limit is no answer here; the watch says so once for the printer.
    source.logReads = false;
    return readPrinterReply(source);
}

void KvxPrinter::pollStatus(std::function<void(StatusPollResult)> done)
{
    queueWhileAttached([this, done = std::move(done)] {
        auto self = std::static_pointer_cast<KvxPrinter>(shared_from_this());
        const auto finish = [&self, &done](StatusPollResult result) {
            MainQueue::async([self, done, result] { done(result); });
        };
        // Checked again on the queue: an update or a command may have come since the poll was asked.
        if (updateOperation() || isUpdateRunning() || updateInProgress() || inFirmwareUpdate()) {
            finish(StatusPollResult::InUse);
            return;
        }
        const IOReturn opened = openInterfaceQuietly();
        if (opened != kIOReturnSuccess) {
            finish(opened == kIOReturnExclusiveAccess ? StatusPollResult::HeldElsewhere
                   : opened == kIOReturnStillOpen     ? StatusPollResult::InUse
                                                      : StatusPollResult::Unanswered);
            return;
        }
        // A printer that was held elsewhere since it arrived has not had its pipes looked up yet.
        if (bulkIN() == 0 || bulkOUT() == 0)
            getPipes();
        bool left = false;
        const QByteArray statusReply = exchangeQuietly(KvxQuery::PrinterStatus, &left);
        // Without a status the counter would only wait out its own time-out.
        const QByteArray counterReply =
            hasReply(statusReply) ? exchangeQuietly(KvxQuery::LifetimeCounter, &left) : QByteArray();
        closeInterfaceQuietly();
        // Gone meanwhile: what it did not answer is no placeholder to keep for its return.
        if (!hasReply(statusReply) && left)
            return;

        const KvxPrinterStatus status = keepStatusReply(statusReply);
        if (replyText(counterReply))
            ++m_queryAnswers[static_cast<size_t>(KvxQuery::LifetimeCounter)];
        const std::optional<QString> counter = queryValueForReply(KvxQuery::LifetimeCounter, counterReply);
        const StatusPollResult result = hasReply(statusReply) ? StatusPollResult::Answered : StatusPollResult::Unanswered;
        MainQueue::async([self, status, counter, result, done] {
            self->storePrinterStatus(status, true);
            if (counter)
                self->storeQueryValue(KvxQuery::LifetimeCounter, *counter, true);
            done(result);
        });
    });
}
