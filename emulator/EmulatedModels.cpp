/*
 * Holds the emulator's own fixed table of five models, each with its USB vendor and product IDs,
 * the strings for its descriptors and device ID, and whether it speaks the family protocol. The
 * table can be looked up by enum value or by the name written in a printer setup.
 */
#include "emulator/EmulatedModels.h"

#include <array>

namespace {

constexpr std::array<EmulatedModelInfo, 5> kModels{{
    {EmulatedModel::QX10, "QX10", kKvxVendorId, 0x0010, "KVX", "QX10", "KVX", true},
    {EmulatedModel::QX20, "QX20", kKvxVendorId, 0x0020, "KVX", "QX20", "KVX", true},
    {EmulatedModel::QXTM1, "QX-TM1", kKvxVendorId, 0x0031, "KVX", "QX-TM1", "KVX", true},
    {EmulatedModel::QX30, "QX30", kKvxVendorId, 0x0030, "KVX", "QX30", "KVX", true},
    // A printer-class device of another vendor: it must be left alone by the family's code.
    {EmulatedModel::Other, "OTHER", 0x1234, 0x0005, "Acme", "Photo 1", "ESCPL2", false},
}};

} // namespace

const EmulatedModelInfo &emulatedModelInfo(EmulatedModel model)
{
    for (const auto &info : kModels) {
        if (info.model == model)
            return info;
    }
    // An enum value that matches no entry falls back to the last entry, the other-vendor printer.
    return kModels.back();
}

std::optional<EmulatedModel> emulatedModelFromName(const QString &name)
{
    for (const auto &info : kModels) {
        // The comparison ignores case, so a setup that says "qx-tm1" selects the QX-TM1 entry.
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return info.model;
    }
    return std::nullopt;
}

QString emulatedModelNames()
{
    // This text repeats the table's names by hand, so a model added to or renamed in kModels
    // changes this message only if it is edited here too.
    return QStringLiteral("QX10, QX20, QX-TM1, QX30 or OTHER");
}
