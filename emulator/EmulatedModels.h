#pragma once

// The family as the emulator sees it from the outside: the USB identity and the factory defaults of
// each model it can play. The emulator keeps its own table on purpose: it must not learn the family
// from the printer code it is there to check.

#include <QString>

#include <cstdint>
#include <optional>

enum class EmulatedModel { QX10, QX20, QXTM1, QX30, Other };

struct EmulatedModelInfo {
    EmulatedModel model;
    const char *name;            // as written in a printer setup: "QX10", "QX-TM1", "OTHER"
    uint16_t vendorId;
    uint16_t productId;
    const char *manufacturer;    // USB manufacturer string and MFG: of the device ID
    const char *product;         // USB product string and MDL: of the device ID
    const char *commandSet;      // CMD: of the device ID
    bool speaksFamilyProtocol;   // false for a printer of another vendor
};

inline constexpr uint16_t kKvxVendorId = 0x4B58;

const EmulatedModelInfo &emulatedModelInfo(EmulatedModel model);
// Case-insensitive lookup by the setup name; nullopt for an unknown name.
std::optional<EmulatedModel> emulatedModelFromName(const QString &name);
// "QX10, QX20, QX-TM1, QX30 or OTHER", for messages.
QString emulatedModelNames();
