// The command reply reader over a bulk IN pipe that delivers the input in chunks of its own choosing,
// with time-outs, stalls and a vanished device in between; then the value rule of each of the seven
// information queries applied to what was read. A reply is bounded by its header's limit, ends in
// its NUL, and every stored value is a text the printer's reply could give.
//
// Input: the pipe's answers.

#include "printers/protocol/KvxReply.h"
#include "printers/protocol/KvxStatus.h"
#include "support/FakeUsbInterface.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace {

bool isKnownStatusText(const QString &text)
{
    static const QStringList known = [] {
        QStringList texts{QStringLiteral("Firmware Update Mode"), QStringLiteral("<NULL>"),
                          QStringLiteral("Unknown Status")};
        for (int code = -1; code <= 3000; ++code) {
            const QString status = statusTextForCode(QString::number(code));
            if (!texts.contains(status))
                texts << status;
        }
        return texts;
    }();
    return known.contains(text);
}

bool isDecimal(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ByteScript script(data, size);
    FakeUsbInterface interface(script);

    int reads = 0;
    int errors = 0;
    KvxReplySource source;
    source.read = [&interface, &reads](void *buffer, uint32_t *size) {
        ++reads;
        return interface.readPipe(2, buffer, size, KvxReplyFormat::kNoDataTimeoutMs,
                                  KvxReplyFormat::kCompletionTimeoutMs);
    };
    source.setReadStatus = [](IOReturn) {};
    source.reportError = [&errors](const QString &message, int) {
        FUZZ_EXPECT(!message.isEmpty(), "a reported error has a message");
        ++errors;
    };
    source.description = QStringLiteral("QX10 (fuzz)");

    const QByteArray reply = readPrinterReply(source);
    FUZZ_EXPECT(reads <= 2, "one reply is a header read and a body read");
    if (!reply.isNull()) {
        FUZZ_EXPECT(errors == 0, "a reply that was read reports no error");
        FUZZ_EXPECT(!reply.isEmpty() && reply.endsWith('\0'), "a reply ends in its NUL");
        FUZZ_EXPECT(reply.size() <= qsizetype(KvxReplyFormat::kMaxBodyLength) + 1, "a reply is bounded by its limit");
        // The text runs to the first NUL; a body without a carriage return leaves the rest of the
        // read buffer behind it.
        FUZZ_EXPECT(!QByteArray(reply.constData()).contains('\r'), "a reply's text ends before its carriage return");
    }

    // Every query's rule on the reply (and on the reply of a failed read).
    for (const QByteArray &candidate : {reply, QByteArray()}) {
        for (const KvxQuery each : kProbeQueries) {
            const std::optional<QString> value = queryValueForReply(each, candidate);
            if (!value)
                continue;
            FUZZ_EXPECT(value->size() <= qsizetype(KvxReplyFormat::kMaxBodyLength), "a stored value is bounded");
            switch (each) {
            case KvxQuery::PrinterStatus:
                FUZZ_EXPECT(isKnownStatusText(*value), "a printer status is one of the status texts");
                break;
            case KvxQuery::USBISerial:
                FUZZ_EXPECT(value->isEmpty() || isDecimal(*value), "the USB iSerial flag is a number");
                usbISerialFromFlagText(*value);
                break;
            default:
                break;
            }
            queryStoredLogLine(each, *value);
        }
    }
    if (const std::optional<QString> text = replyText(reply)) {
        statusTextForCode(*text);
        leadingInteger(*text);
    }
    return 0;
}
