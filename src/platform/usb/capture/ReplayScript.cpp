/*
 * Turns a parsed capture into the per-location script that replay devices follow. Arrivals are
 * grouped by location, in the order each location first appears, and each device number becomes
 * one ReplayArrival that later interface and departure events extend. Transfers are collected
 * first and assigned afterwards, so those that began after their printer departed can be dropped.
 * Each arrival's exchanges are then sorted by start time, with idempotent reads kept apart by
 * setup. Trailing "no device" exchanges of departing arrivals are trimmed.
 */
#include "platform/usb/capture/ReplayScript.h"

#include <algorithm>

namespace {

// Copies the identity, string indices and every interface with its endpoints into the simulated
// form.
SimDeviceDescription simDescription(const CaptureDevice &device)
{
    SimDeviceDescription description;
    description.vendorId = device.vendorId;
    description.productId = device.productId;
    description.releaseNumber = device.releaseNumber;
    description.configurationValue = device.configurationValue;
    description.manufacturerStringIndex = device.manufacturerStringIndex;
    description.productStringIndex = device.productStringIndex;
    description.serialNumberStringIndex = device.serialNumberStringIndex;
    for (const CaptureInterface &interface : device.interfaces) {
        SimInterface simInterface;
        simInterface.number = interface.number;
        simInterface.alternateSetting = interface.alternateSetting;
        simInterface.interfaceClass = interface.interfaceClass;
        simInterface.interfaceSubClass = interface.interfaceSubClass;
        simInterface.interfaceProtocol = interface.interfaceProtocol;
        for (const CaptureEndpoint &endpoint : interface.endpoints)
            simInterface.endpoints.push_back(SimEndpoint{endpoint.address, endpoint.transferType, endpoint.maxPacketSize});
        description.interfaces.push_back(simInterface);
    }
    return description;
}

}  // namespace

std::optional<ReplayScript> buildReplayScript(const Capture &capture, QString *error)
{
    // error may be null; the message is then dropped.
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    ReplayScript script;
    script.header = capture.header;
    // Where each arrival is: its location and its index there.
    std::map<uint32_t, std::pair<size_t, size_t>> where;
    bool sawTransfer = false;
    std::vector<const CaptureEvent *> transfers;

    for (const CaptureEvent &event : capture.events) {
        if (event.kind == CaptureEventKind::Arrival) {
            // A device number arrives once. where stores indices rather than pointers because
            // pushing onto locations or arrivals may move them.
            if (where.count(event.device))
                return fail(QStringLiteral("line %1: device %2 arrives twice").arg(event.line).arg(event.device));
            auto location = std::find_if(script.locations.begin(), script.locations.end(),
                                         [&](const ReplayLocation &l) { return l.location == event.arrival.location; });
            if (location == script.locations.end()) {
                script.locations.push_back(ReplayLocation{event.arrival.location, {}});
                // Re-aimed after push_back, which may invalidate the iterator.
                location = script.locations.end() - 1;
            }
            ReplayArrival arrival;
            arrival.number = event.device;
            arrival.time = event.time;
            arrival.description = simDescription(event.arrival);
            for (const auto &[setup, data] : event.arrival.asRead)
                arrival.asRead[setup.toBytes()] = data;
            where[event.device] = {size_t(location - script.locations.begin()), location->arrivals.size()};
            location->arrivals.push_back(std::move(arrival));
            continue;
        }
        // Every other event must name a device whose arrival came earlier in the capture.
        const auto found = where.find(event.device);
        if (found == where.end()) {
            return fail(QStringLiteral("line %1: device %2 was never announced by an arrival")
                            .arg(event.line)
                            .arg(event.device));
        }
        ReplayArrival &arrival = script.locations[found->second.first].arrivals[found->second.second];
        switch (event.kind) {
        case CaptureEventKind::Interface: {
            // The cap counts the interfaces from the arrival itself plus those added by these
            // events.
            if (arrival.description.interfaces.size() >= size_t(kCaptureMaxInterfaces))
                return fail(QStringLiteral("line %1: too many interfaces").arg(event.line));
            SimInterface added;
            added.number = event.interface.number;
            added.alternateSetting = event.interface.alternateSetting;
            added.interfaceClass = event.interface.interfaceClass;
            added.interfaceSubClass = event.interface.interfaceSubClass;
            added.interfaceProtocol = event.interface.interfaceProtocol;
            for (const CaptureEndpoint &endpoint : event.interface.endpoints)
                added.endpoints.push_back(SimEndpoint{endpoint.address, endpoint.transferType, endpoint.maxPacketSize});
            arrival.description.interfaces.push_back(added);
            break;
        }
        case CaptureEventKind::Departure:
            // Only the first departure of a device counts.
            if (!arrival.departs) {
                arrival.departs = true;
                arrival.departureTime = event.time;
            }
            break;
        case CaptureEventKind::Transfer:
            if (!sawTransfer) {
                sawTransfer = true;
                script.firstTransferTime = event.time;
            }
            // Keeps the earliest transfer time, whatever order the transfers were written in.
            script.firstTransferTime = std::min(script.firstTransferTime, event.time);
            transfers.push_back(&event);
            break;
        // Operations are not replayed.
        case CaptureEventKind::Operation:
        case CaptureEventKind::Arrival:
            break;
        }
    }
    if (script.locations.empty())
        return fail(QStringLiteral("the capture holds no printer"));
    // A transfer is written when it ends, so the program may have heard of a departure before a transfer
    // that began earlier was written: what began before the departure belongs to the printer, in the
    // order it began; what began after it never reached the printer.
    for (const CaptureEvent *event : transfers) {
        const auto [locationIndex, arrivalIndex] = where.at(event->device);
        ReplayArrival &arrival = script.locations[locationIndex].arrivals[arrivalIndex];
        // A departure at 12.0 s keeps a transfer begun at 11.9 s, though it was written after the
        // departure, and drops one begun at 12.0 s or later.
        if (arrival.departs && event->time >= arrival.departureTime)
            continue;
        if (event->isIdempotentRead())
            arrival.reads[event->setup.toBytes()].push_back(*event);
        else
            arrival.transcript.push_back(*event);
    }
    for (ReplayLocation &location : script.locations) {
        for (ReplayArrival &arrival : location.arrivals) {
            const auto byStart = [](const CaptureEvent &a, const CaptureEvent &b) { return a.time < b.time; };
            // Stable, so exchanges begun at the same time keep the order they were written in.
            std::stable_sort(arrival.transcript.begin(), arrival.transcript.end(), byStart);
            for (auto &[setup, reads] : arrival.reads)
                std::stable_sort(reads.begin(), reads.end(), byStart);
        }
    }
    // A printer leaves the bus before the program hears of it: what it was sent in between failed with
    // "no device". On replay it leaves where that began, and the bus gives those answers itself.
    for (ReplayLocation &location : script.locations) {
        for (ReplayArrival &arrival : location.arrivals) {
            if (!arrival.departs)
                continue;
            auto &transcript = arrival.transcript;
            // A transcript ending in success, no device, no device keeps only the success;
            // answer() then gives "no device" past its end because the arrival departs.
            while (!transcript.empty() && transcript.back().result == kIOReturnNoDevice)
                transcript.pop_back();
        }
    }
    return script;
}
