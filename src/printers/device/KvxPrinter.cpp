#include "printers/device/KvxPrinter.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/device/KvxModels.h"
#include "printers/package/PackageFileStore.h"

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

std::shared_ptr<KvxPrinter> KvxPrinter::create(std::shared_ptr<UsbInterface> interfaceInterface)
{
    return makeShared<KvxPrinter>(std::move(interfaceInterface));
}

KvxPrinter::KvxPrinter(std::shared_ptr<UsbInterface> interfaceInterface)
    : UsbPrinter(std::move(interfaceInterface))
{
    logLine(LogLevel::Info, QStringLiteral("initing device for key ") + keyUSBdevice());
    restoreSavedDeviceInfo();
}

void KvxPrinter::restoreSavedDeviceInfo()
{
    const std::shared_ptr<DeviceInfo> saved = deviceInfoForKey(keyUSBdevice());
    if (saved) {
        const QVariantMap entries = saved->snapshot();
        Log::debug(QStringLiteral("infoDict here is ") + describe(entries));
        deviceInfoDict()->addContents(*saved);
        if (entries.contains(DeviceInfoKey::Manufacturer))
            setManufacturer(entries.value(DeviceInfoKey::Manufacturer).toString());
        if (entries.contains(DeviceInfoKey::Model))
            setModel(entries.value(DeviceInfoKey::Model).toString());
    }
    // From now on this object's dictionary is the printer's: an older object for the same printer,
    // kept alive by queued work across the restart, must not put its stale values back when it goes.
    setDeviceInfo(deviceInfoDict(), keyUSBdevice());
}

KvxPrinter::~KvxPrinter()
{
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    const QString manufacturer = this->manufacturer();
    const QString model = this->model();
    if (!manufacturer.isNull())
        info->setValue(DeviceInfoKey::Manufacturer, manufacturer);
    if (!model.isNull())
        info->setValue(DeviceInfoKey::Model, model);
    // The package's bytes go with the printer: every package check reads them again, so a printer
    // that comes back has them at its probe, and an update holds the package it started with.
    for (const QString &name : KvxFirmwarePackage::fileNames(info->snapshot()))
        info->remove(name);
    if (!setDeviceInfoUnlessTakenOver(info, keyUSBdevice()))
        Log::debug(QStringLiteral("a newer object holds the dictionary for key ") + keyUSBdevice());
    PackageFileStore::releaseUnused();
}

QSet<uint16_t> KvxPrinter::supportedVendorIDs()
{
    return {KvxModels::current().vendorID};
}

QSet<uint16_t> KvxPrinter::supportedProductIDs()
{
    return KvxModels::current().drivenProductIDs();
}

bool KvxPrinter::updateInProgress() const
{
    return m_updateInProgress.load();
}

void KvxPrinter::setUpdateInProgress(bool value)
{
    if (m_updateInProgress.exchange(value) == value)
        return;
    announce(PrinterField::UpdateInProgress);
}
