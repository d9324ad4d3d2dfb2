// The family's command frames on the bulk OUT pipe and the replies on the bulk IN pipe, for one
// printer. Each query runs on the printer's command queue and sends, then reads, back to back.

#include "printers/PXUSBPrinterKVX.h"

#include "platform/app/MainQueue.h"
#include "printers/KVXCommands.h"
#include "printers/KVXProtocolError.h"
#include "printers/KVXReply.h"

QString PXUSBPrinterKVX::stringForCommandCode(int32_t code)
{
    return ::stringForCommandCode(code);
}

void PXUSBPrinterKVX::sendPrinterCommand(int32_t code, const QByteArray &payload,
                                         const std::function<void(qint64 written)> &written)
{
    KVXCommandSink sink;
    if (written) {
        sink.write = [this, &written](const QByteArray &frame) {
            return writeToInterfaceInPieces(frame, KVXFrame::pieceLength(frame.size()), written);
        };
    } else {
        sink.write = [this](const QByteArray &frame) { return writeToInterfaceWithData(frame); };
    }
    sink.reportError = [this](const QString &message, int errorCode) { errorWithString(message, errorCode); };
    sendCommandFrame(code, payload, sink);
}

QByteArray PXUSBPrinterKVX::printerReply()
{
    const std::shared_ptr<UsbInterface> interface = interfaceInterface();
    const uint8_t pipe = bulkIN();
    KVXReplySource source;
    source.read = [interface, pipe](void *buffer, uint32_t *size) -> IOReturn {
        if (!interface) {
            *size = 0;
            return kIOReturnNoDevice;
        }
        return interface->readPipe(pipe, buffer, size, KVXReplyFormat::kNoDataTimeoutMs,
                                   KVXReplyFormat::kCompletionTimeoutMs);
    };
    source.setReadStatus = [this](IOReturn status) { setReadStatus(status); };
    source.reportError = [this](const QString &message, int code) { errorWithString(message, code); };
    source.description = descriptionUTF8();
    return readPrinterReply(source);
}

void PXUSBPrinterKVX::errorWithString(const QString &message, int code)
{
    // Errors arise on the command queue and the update's thread; the notice is shown from the main
    // thread and the caller carries on at once.
    MainQueue::async([message, code] { presentProtocolError(message, code); });
}
