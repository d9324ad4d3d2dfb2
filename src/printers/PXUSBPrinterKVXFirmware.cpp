// The printer's firmware package: read into its device information by model, and what the update
// takes from it.

#include "printers/PXUSBPrinterKVX.h"

#include "printers/DeviceInfoKeys.h"
#include "printers/KVXFirmwarePackage.h"
#include "printers/KVXModels.h"
#include "printers/SRecord.h"

namespace P = KVXFirmwarePackage;

// Loads the package for this printer's product id and the model KVXModels gives for it. When no
// package exists it returns false and leaves the dictionary as it was; otherwise the package's
// entries are merged into the device dictionary.
bool PXUSBPrinterKVX::verifyFirmwareArchive()
{
    const uint16_t product = productID();
    const P::Package package = P::loadPackage(product, KVXModels::current().modelForProductID(product));
    if (!package.exists)
        return false;
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    info->addEntries(package.entries());
    // A file that is gone now must not leave an older copy behind.
    for (const QString &name : package.missingFileNames())
        info->remove(name);
    return true;
}

// Each accessor reads a fresh snapshot of the device dictionary, so it sees what
// verifyFirmwareArchive last merged in. The destructor removes the package's file entries, so a
// new object must run verifyFirmwareArchive before these see the package's files.
bool PXUSBPrinterKVX::firmwarePackageComplete() const { return P::isPackageComplete(deviceInfoDict()->snapshot()); }
QByteArray PXUSBPrinterKVX::firmwareBlobForKey(const QString &name) const { return P::firmwareBlobForKey(deviceInfoDict()->snapshot(), name); }
QByteArray PXUSBPrinterKVX::firmwareBlob() const { return P::firmwareBlob(deviceInfoDict()->snapshot()); }
QString PXUSBPrinterKVX::newFirmwareVersion() const { return P::newFirmwareVersion(deviceInfoDict()->snapshot()); }
QByteArray PXUSBPrinterKVX::cwd300Version() const { return P::cwd300Version(deviceInfoDict()->snapshot()); }
QByteArray PXUSBPrinterKVX::cwd600Version() const { return P::cwd600Version(deviceInfoDict()->snapshot()); }
QByteArray PXUSBPrinterKVX::cwd300Blob() const { return P::cwd300Blob(deviceInfoDict()->snapshot()); }
QByteArray PXUSBPrinterKVX::cwd600Blob() const { return P::cwd600Blob(deviceInfoDict()->snapshot()); }
// These four work only on the bytes passed in and never touch the dictionary.
QString PXUSBPrinterKVX::verifyBlob(const QByteArray &data) { return P::verifyBlob(data); }
bool PXUSBPrinterKVX::verifySRecData(const QByteArray &data) { return ::verifySRecData(data); }
QByteArray PXUSBPrinterKVX::paddedData(const QByteArray &data) { return P::paddedData(data); }
uint16_t PXUSBPrinterKVX::checksumForData(const QByteArray &data) { return P::checksumForData(data); }
