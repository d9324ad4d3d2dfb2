// A usbmon pcap as kvxctl capture-convert reads it (Wireshark's, tcpdump's or our own), and the
// capture made of it. Whatever the bytes, they are read within their bounds or refused with one
// bounded line; the capture made says only what a capture can say, so that it reads back as written
// (convert never writes a file its own reader refuses), and printers that share a location there
// come one after the other.

#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/ReplayScript.h"
#include "platform/usb/capture/UsbmonPcap.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    QStringList notes;
    const std::optional<Capture> capture = parseUsbmonPcap(bytes, &error, &notes);
    if (!capture) {
        FUZZ_EXPECT(error.startsWith(QStringLiteral("pcap: ")), "a refused pcap says so");
        FUZZ_EXPECT(error.size() < 1024 && !error.contains(QLatin1Char('\n')), "the error is one bounded line");
        return 0;
    }
    FUZZ_EXPECT(qsizetype(capture->events.size()) <= kCaptureMaxEvents, "the events are bounded");
    for (const QString &note : notes)
        FUZZ_EXPECT(note.size() < 512 && !note.contains(QLatin1Char('\n')), "a note is one bounded line");

    // What capture-convert would write, line by line, and what its reader makes of it.
    QByteArray written = captureLine(captureHeaderToJson(capture->header)) + '\n';
    std::map<uint32_t, std::vector<uint32_t>> arrivalsAt;  // location → its arrivals, in order
    std::set<uint32_t> departed;
    for (const CaptureEvent &event : capture->events) {
        FUZZ_EXPECT(event.time >= 0 && event.time <= kCaptureMaxSeconds, "an event's time is one a capture says");
        FUZZ_EXPECT(event.durationMs >= 0 && event.durationMs <= kCaptureMaxDurationMs, "a duration is one a capture says");
        FUZZ_EXPECT(event.data.size() <= kCaptureMaxTransferBytes, "a transfer's bytes are bounded");
        if (event.kind == CaptureEventKind::Arrival)
            arrivalsAt[event.arrival.location].push_back(event.device);
        else if (event.kind == CaptureEventKind::Departure)
            departed.insert(event.device);
        written += captureLine(captureEventToJson(event)) + '\n';
    }
    // Printers at one location come one after the other: each but the last there leaves.
    for (const auto &[location, arrivals] : arrivalsAt) {
        for (size_t i = 0; i + 1 < arrivals.size(); ++i)
            FUZZ_EXPECT(departed.count(arrivals[i]), "a printer at a location another comes to leaves");
    }
    const std::optional<Capture> again = parseCapture(written, &error);
    FUZZ_EXPECT(again.has_value(), "the capture made of a pcap reads back");
    FUZZ_EXPECT(again->events.size() == capture->events.size(), "reading back keeps every event");

    const std::optional<ReplayScript> script = buildReplayScript(*again, &error);
    if (!script)
        FUZZ_EXPECT(!error.isEmpty() && error.size() < 512, "a capture that cannot be replayed says why");
    return 0;
}
