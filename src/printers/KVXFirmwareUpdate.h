#pragma once

// The firmware update's progress values, its bounds and the texts its sheets show. The update itself
// is a KVXUpdateOperation running the stage operations of PXUSBPrinterKVX (PXUSBPrinterKVXUpdate.cpp).

#include <QString>

#include <chrono>
#include <cstdint>

// Progress stored under "deviceFirmwareStatus" in the printer's device information.
enum KVXFirmwareStatus : int32_t {
    KVXFirmwareStatusWaitingForUpdate = 1,      // the update-mode command follows (or has followed)
    KVXFirmwareStatusRebootingAfterUpdate = 2,  // the firmware image follows (or has followed)
};

namespace KVXFirmwareUpdate {

// How long the update waits before it gives up. A printer that never becomes ready, or that does not
// come back after a restart, must end the update with a message instead of leaving it hanging.
struct Bounds {
    std::chrono::milliseconds statusWait{std::chrono::minutes(10)};  // waiting for "Idle"
    std::chrono::milliseconds restart{std::chrono::minutes(5)};      // a restart until the next stage starts
    std::chrono::milliseconds pollInterval{500};                     // between status refreshes while waiting
    std::chrono::milliseconds exchange{std::chrono::seconds(60)};    // one queued command or query round
};

inline const QString kWarningMessage =
    QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?");
inline const QString kWarningInformative = QStringLiteral(
    "The printer may be permanently damaged if it is unplugged or loses power during the update process.");
inline const QString kCorruptionMessage =
    QStringLiteral("-- File corruption --\n\nThere is a problem with the firmware files.");
inline const QString kCorruptionInformative = QStringLiteral("Contact customer support.");
inline const QString kSuccessMessage = QStringLiteral("Firmware update was successful!");
inline const QString kFailureMessage = QStringLiteral("There was a problem with the firmware update!");

}  // namespace KVXFirmwareUpdate
