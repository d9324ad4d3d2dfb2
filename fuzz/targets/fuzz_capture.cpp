// A USB capture as --simulate=replay:FILE reads it: the whole file, then the replay made of it.
// Whatever the file holds, it is read within its bounds or refused with an error that names a line;
// a capture that was read writes back to lines that read the same again.

#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/ReplayScript.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<Capture> capture = parseCapture(bytes, &error);
    if (!capture) {
        FUZZ_EXPECT(error.startsWith(QStringLiteral("line ")), "a refused capture names the line");
        FUZZ_EXPECT(error.size() < 512, "the error is one bounded line");
        return 0;
    }
    FUZZ_EXPECT(qsizetype(capture->events.size()) <= kCaptureMaxEvents, "the events are bounded");
    QByteArray written = captureLine(captureHeaderToJson(capture->header)) + '\n';
    for (const CaptureEvent &event : capture->events) {
        FUZZ_EXPECT(event.data.size() <= kCaptureMaxTransferBytes, "a transfer's bytes are bounded");
        FUZZ_EXPECT(event.line > 1, "an event names the line it came from");
        written += captureLine(captureEventToJson(event)) + '\n';
    }
    const std::optional<Capture> again = parseCapture(written, &error);
    FUZZ_EXPECT(again.has_value(), "what was read writes back to a capture that reads");
    FUZZ_EXPECT(again->events.size() == capture->events.size(), "writing back keeps every event");
    for (size_t i = 0; i < capture->events.size(); ++i) {
        FUZZ_EXPECT(captureEventToJson(again->events[i]) == captureEventToJson(capture->events[i]),
                    "an event reads back as it was written");
    }

    const std::optional<ReplayScript> script = buildReplayScript(*capture, &error);
    if (script) {
        FUZZ_EXPECT(!script->locations.empty(), "a replay has a printer");
        for (const ReplayLocation &location : script->locations)
            FUZZ_EXPECT(!location.arrivals.empty(), "every location has its arrivals");
    } else {
        FUZZ_EXPECT(!error.isEmpty() && error.size() < 512, "a capture that cannot be replayed says why");
    }
    return 0;
}
