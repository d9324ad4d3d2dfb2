#pragma once

// A capture turned into what each printer of it must answer: per location, its arrivals in order,
// each with what it presented, the requests it was sent with their answers (in order), the
// descriptor and device ID reads it answered (by request), and whether and when it left again.

#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/sim/SimDevice.h"

#include <map>
#include <vector>

struct ReplayArrival {
    uint32_t number = 0;
    double time = 0;
    SimDeviceDescription description;
    // The exchanges of this arrival before it left, in the order they happened.
    std::vector<CaptureEvent> transcript;
    // Descriptor and device ID reads: every recorded answer per setup packet, in order; the last one
    // answers again once they are used up. Without one, the answer read before the capture began.
    std::map<QByteArray, std::vector<CaptureEvent>> reads;
    std::map<QByteArray, QByteArray> asRead;
    bool departs = false;
    double departureTime = 0;
};

struct ReplayLocation {
    uint32_t location = 0;
    std::vector<ReplayArrival> arrivals;
};

struct ReplayScript {
    CaptureHeader header;
    std::vector<ReplayLocation> locations;
    double firstTransferTime = 0;
};

// Builds the script. Nothing, with *error set, when the capture cannot be replayed (a transfer of an
// arrival it never announced, no printer at all).
std::optional<ReplayScript> buildReplayScript(const Capture &capture, QString *error);
