#include "printers/PXUSBPrinterKVX.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/MOBREL_Log.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/KVXFirmwarePackage.h"
#include "printers/KVXModels.h"
#include "printers/PackageFileStore.h"

namespace {

// The dictionary as one readable block for the debug log: "{\n    key = value;\n}".
QString describe(const QVariantMap &entries)
{
    QString text = QStringLiteral("{\n");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QString value;
        if (it.value().typeId() == QMetaType::QByteArray)
            value = QStringLiteral("<%1 bytes>").arg(it.value().toByteArray().size());
        else if (it.value().typeId() == QMetaType::QStringList)
            value = QStringLiteral("(") + it.value().toStringList().join(QStringLiteral(", ")) + QLatin1Char(')');
        else
            value = it.value().toString();
        text += QStringLiteral("    ") + it.key() + QStringLiteral(" = ") + value + QStringLiteral(";\n");
    }
    return text + QLatin1Char('}');
}

}  // namespace

std::shared_ptr<PXUSBPrinterKVX> PXUSBPrinterKVX::create(std::shared_ptr<UsbInterface> interfaceInterface)
{
    return makeShared<PXUSBPrinterKVX>(std::move(interfaceInterface));
}

PXUSBPrinterKVX::PXUSBPrinterKVX(std::shared_ptr<UsbInterface> interfaceInterface)
    : PXUSBPrinter(std::move(interfaceInterface))
{
    logLine(LogLevel::Info, QStringLiteral("initing device for key ") + keyUSBdevice());
    restoreSavedDeviceInfo();
}

void PXUSBPrinterKVX::restoreSavedDeviceInfo()
{
    const std::shared_ptr<DeviceInfo> saved = deviceInfoForKey(keyUSBdevice());
    if (saved) {
        const QVariantMap entries = saved->snapshot();
        MOBREL_Log::debug(QStringLiteral("infoDict here is ") + describe(entries));
        deviceInfoDict()->addEntries(entries);
        if (entries.contains(MOBREL_PXPrinterManufacturer))
            setManufacturer(entries.value(MOBREL_PXPrinterManufacturer).toString());
        if (entries.contains(MOBREL_PXPrinterModel))
            setModel(entries.value(MOBREL_PXPrinterModel).toString());
    }
    // From now on this object's dictionary is the printer's: an older object for the same printer,
    // kept alive by queued work across the restart, must not put its stale values back when it goes.
    setDeviceInfo(deviceInfoDict(), keyUSBdevice());
}

PXUSBPrinterKVX::~PXUSBPrinterKVX()
{
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    const QString manufacturer = this->manufacturer();
    const QString model = this->model();
    if (!manufacturer.isNull())
        info->setValue(MOBREL_PXPrinterManufacturer, manufacturer);
    if (!model.isNull())
        info->setValue(MOBREL_PXPrinterModel, model);
    // The package's bytes go with the printer: every package check reads them again, so a printer
    // that comes back has them at its probe, and an update holds the package it started with.
    for (const QString &name : KVXFirmwarePackage::fileNames(info->snapshot()))
        info->remove(name);
    if (!setDeviceInfoUnlessTakenOver(info, keyUSBdevice()))
        MOBREL_Log::debug(QStringLiteral("a newer object holds the dictionary for key ") + keyUSBdevice());
    PackageFileStore::releaseUnused();
}

QSet<uint16_t> PXUSBPrinterKVX::supportedVendorIDs()
{
    return {KVXModels::current().vendorID};
}

QSet<uint16_t> PXUSBPrinterKVX::supportedProductIDs()
{
    return KVXModels::current().drivenProductIDs();
}

bool PXUSBPrinterKVX::updateInProgress() const
{
    return m_updateInProgress.load();
}

void PXUSBPrinterKVX::setUpdateInProgress(bool value)
{
    if (m_updateInProgress.exchange(value) == value)
        return;
    announce("updateInProgress");
}
