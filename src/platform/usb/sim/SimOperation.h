#pragma once

// The operations of the simulated bus that a test can make fail or slow down.

#include <cstdint>

enum class SimOperation : uint8_t {
    // Bus
    AddMatchingNotification,
    AddInterestNotification,
    CreatePlugIn,
    // Plug-in
    QueryInterface,
    QueryDevice,
    // Interface identity
    InterfaceClass,
    InterfaceSubClass,
    InterfaceProtocol,
    DeviceVendor,
    DeviceProduct,
    DeviceReleaseNumber,
    LocationID,
    ConfigurationValue,
    InterfaceNumber,
    AlternateSetting,
    GetDevice,
    // Interface ownership, pipes and transfers
    OpenSeize,
    Close,
    NumEndpoints,
    PipeProperties,
    WritePipe,
    ReadPipe,
    ControlRequest,
    // Device
    DeviceOpen,
    DeviceClose,
    ResetDevice,
    ReEnumerate,
    ManufacturerStringIndex,
    ProductStringIndex,
    SerialNumberStringIndex,
    DeviceRequest,
};

inline constexpr int kSimOperationCount = static_cast<int>(SimOperation::DeviceRequest) + 1;

// The operation's name, for test output.
const char *simOperationName(SimOperation op);
