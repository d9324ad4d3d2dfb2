// The family's command frames on the bulk OUT pipe and the replies on the bulk IN pipe, for one
// printer. Each query runs on the printer's command queue and sends, then reads, back to back.

#include "printers/device/KvxPrinter.h"

#include "platform/app/MainQueue.h"
#include "printers/protocol/KvxCommands.h"
#include "printers/protocol/KvxProtocolError.h"
#include "printers/protocol/KvxReply.h"

QString KvxPrinter::stringForCommandCode(int32_t code)
{
    return ::stringForCommandCode(code);
}

void KvxPrinter::sendPrinterCommand(int32_t code, const QByteArray &payload,
                                         const std::function<void(qint64 written)> &written)
{
    KvxCommandSink sink;
    if (written) {
        sink.write = [this, &written](const QByteArray &frame) {
            return writeToInterfaceInPieces(frame, KvxFrame::pieceLength(frame.size()), written);
        };
    } else {
        sink.write = [this](const QByteArray &frame) { return writeToInterfaceWithData(frame); };
    }
    sink.reportError = [this](const QString &message, int errorCode) { errorWithString(message, errorCode); };
    sendCommandFrame(code, payload, sink);
}

KvxReplySource KvxPrinter::bulkInReplySource() const
{
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    const uint8_t pipe = bulkIN();
    KvxReplySource source;
    source.read = [interface, pipe](void *buffer, uint32_t *size) -> IOReturn {
        if (!interface) {
            *size = 0;
            return kIOReturnNoDevice;
        }
        return interface->readPipe(pipe, buffer, size, KvxReplyFormat::kNoDataTimeoutMs,
                                   KvxReplyFormat::kCompletionTimeoutMs);
    };
    source.description = descriptionUTF8();
    return source;
}

QByteArray KvxPrinter::printerReply()
{
    KvxReplySource source = bulkInReplySource();
    source.setReadStatus = [this](IOReturn status) { setReadStatus(status); };
    source.reportError = [this](const QString &message, int code) { errorWithString(message, code); };
    return readPrinterReply(source);
}

void KvxPrinter::errorWithString(const QString &message, int code)
{
    // Errors arise on the command queue and the update's thread; the notice is shown from the main
    // thread and the caller carries on at once.
    MainQueue::async([message, code] { presentProtocolError(message, code); });
}
