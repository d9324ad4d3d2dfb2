/*
 * Maps each simulated bus operation to a readable name, such as the text shown when an injected
 * fault or a latency is reported. The names are fixed string literals, so the returned pointer
 * never needs freeing and stays valid for the whole run.
 */
#include "platform/usb/sim/SimOperation.h"

const char *simOperationName(SimOperation op)
{
    // Each case returns the enumerator's own name, spelled exactly as in the enum, so it can be
    // matched against the source.
    switch (op) {
    case SimOperation::AddMatchingNotification: return "AddMatchingNotification";
    case SimOperation::AddInterestNotification: return "AddInterestNotification";
    case SimOperation::CreatePlugIn: return "CreatePlugIn";
    case SimOperation::QueryInterface: return "QueryInterface";
    case SimOperation::QueryDevice: return "QueryDevice";
    case SimOperation::InterfaceClass: return "InterfaceClass";
    case SimOperation::InterfaceSubClass: return "InterfaceSubClass";
    case SimOperation::InterfaceProtocol: return "InterfaceProtocol";
    case SimOperation::DeviceVendor: return "DeviceVendor";
    case SimOperation::DeviceProduct: return "DeviceProduct";
    case SimOperation::DeviceReleaseNumber: return "DeviceReleaseNumber";
    case SimOperation::LocationID: return "LocationID";
    case SimOperation::ConfigurationValue: return "ConfigurationValue";
    case SimOperation::InterfaceNumber: return "InterfaceNumber";
    case SimOperation::AlternateSetting: return "AlternateSetting";
    case SimOperation::GetDevice: return "GetDevice";
    case SimOperation::OpenSeize: return "OpenSeize";
    case SimOperation::Close: return "Close";
    case SimOperation::NumEndpoints: return "NumEndpoints";
    case SimOperation::PipeProperties: return "PipeProperties";
    case SimOperation::WritePipe: return "WritePipe";
    case SimOperation::ReadPipe: return "ReadPipe";
    case SimOperation::ControlRequest: return "ControlRequest";
    case SimOperation::DeviceOpen: return "DeviceOpen";
    case SimOperation::DeviceClose: return "DeviceClose";
    case SimOperation::ResetDevice: return "ResetDevice";
    case SimOperation::ReEnumerate: return "ReEnumerate";
    case SimOperation::ManufacturerStringIndex: return "ManufacturerStringIndex";
    case SimOperation::ProductStringIndex: return "ProductStringIndex";
    case SimOperation::SerialNumberStringIndex: return "SerialNumberStringIndex";
    case SimOperation::DeviceRequest: return "DeviceRequest";
    }
    // A value that matches no case, for example an integer cast to SimOperation, falls through to
    // "?" instead of returning a null pointer.
    return "?";
}
