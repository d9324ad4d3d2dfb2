// The printer's firmware package: read into its device information by model, and what the update
// takes from it.

#include "printers/device/KvxPrinter.h"

#include "printers/protocol/DeviceInfoKey.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/device/KvxModels.h"
#include "printers/package/SRecord.h"

namespace P = KvxFirmwarePackage;

// Loads the package for this printer's product ID and its model, and merges what it holds into the
// device-info dictionary. When the package does not exist, it returns false and the dictionary
// keeps what it had. The accessors below read only that dictionary, so they show the package as of
// the last call here.
bool KvxPrinter::verifyFirmwareArchive()
{
    const uint16_t product = productID();
    const P::Package package = P::loadPackage(product, KvxModels::current().modelForProductID(product));
    if (!package.exists)
        return false;
    const std::shared_ptr<DeviceInfo> info = deviceInfoDict();
    info->addEntries(package.entries());
    // A file that is gone now must not leave an older copy behind.
    for (const QString &name : package.missingFileNames())
        info->remove(name);
    return true;
}

// Each of these reads a snapshot of the dictionary, so a caller that wants the current package
// calls verifyFirmwareArchive first, as updatePackage does.
bool KvxPrinter::firmwarePackageComplete() const { return P::isPackageComplete(deviceInfoDict()->snapshot()); }
QByteArray KvxPrinter::firmwareBlobForKey(const QString &name) const { return P::firmwareBlobForKey(deviceInfoDict()->snapshot(), name); }
QByteArray KvxPrinter::firmwareBlob() const { return P::firmwareBlob(deviceInfoDict()->snapshot()); }
QString KvxPrinter::newFirmwareVersion() const { return P::newFirmwareVersion(deviceInfoDict()->snapshot()); }
QByteArray KvxPrinter::cwd300Version() const { return P::cwd300Version(deviceInfoDict()->snapshot()); }
QByteArray KvxPrinter::cwd600Version() const { return P::cwd600Version(deviceInfoDict()->snapshot()); }
QByteArray KvxPrinter::cwd300Blob() const { return P::cwd300Blob(deviceInfoDict()->snapshot()); }
QByteArray KvxPrinter::cwd600Blob() const { return P::cwd600Blob(deviceInfoDict()->snapshot()); }
QString KvxPrinter::verifyBlob(const QByteArray &data) { return P::verifyBlob(data); }
// The leading :: reaches the free function, since the bare name would call this member again.
bool KvxPrinter::verifySRecData(const QByteArray &data) { return ::verifySRecData(data); }
QByteArray KvxPrinter::paddedData(const QByteArray &data) { return P::paddedData(data); }
uint16_t KvxPrinter::checksumForData(const QByteArray &data) { return P::checksumForData(data); }
