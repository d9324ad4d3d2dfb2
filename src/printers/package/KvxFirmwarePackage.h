#pragma once

// A model's firmware package: a firmware image (Motorola S-records) and two color tables, for the
// printer's 300 and 600 table slots. The package is picked by model, its files are looked up among
// the application's resources (the firmware search path) and read whole, a keyed digest of each is
// logged, and the update takes from it what it sends: the image and the tables zero-extended to a
// multiple of 4 bytes, the two table-version payloads, the version text and a 16-bit checksum.
//
// The loaded files live in the printer's device information (file list under DeviceInfoKey::FirmwareFilenames,
// each file's bytes under its own name), so the derived values here are functions of those entries.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

namespace KvxFirmwarePackage {

// Positions in the file list.
inline constexpr int kFirmwareImage = 0;
inline constexpr int kColorTable300 = 1;
inline constexpr int kColorTable600 = 2;

// The package of a model name (as in KvxModels: "QX10", "QX20", "QX-TM1", …): firmware image, 300
// table, 600 table. Empty for a model without a package (QX30 and every unknown model).
QStringList fileNamesForModel(const QString &model);

// Why a model's printers cannot be updated here, for a person: the model has no package, or files of
// its package are not installed, and where they go. Empty when every file of its package is found.
// (A package that is found but damaged is told by the update's own check.)
QString unavailableReason(const QString &model);

// How two of the family's firmware version texts compare ("QX10_0140" comes after "QX10_0130"): by the
// number after the last underscore, for texts whose part before it is the same. Negative, 0 or
// positive as a is older, the same or newer; none when either has no such number or the parts differ.
std::optional<int> compareVersions(const QString &a, const QString &b);

// The most a package file may hold, far above any real image or table. A larger file is not read
// (it would take the whole of it into memory at every probe) and leaves the package incomplete.
inline constexpr qint64 kPackageFileLimit = 64 * 1024 * 1024;

struct PackageFile {
    QString name;
    QString path;       // null when the resource was not found
    qsizetype length = 0;  // the bytes found; 0 when the file is missing, unreadable or too large
    QByteArray bytes;   // the bytes, when the package keeps them (loadPackage); else empty
    QString digestHex;  // null when there were no bytes
    bool tooLarge = false;  // larger than kPackageFileLimit, so not read
    bool changedWhileRead = false;  // rewritten while it was read, so not used
};

struct Package {
    bool exists = false;  // the model has a package (verifyFirmwareArchive's result)
    QStringList fileNames;
    QList<PackageFile> files;

    // Every file was found and has content. An update must not start from an incomplete package:
    // a missing color table would otherwise go out as an empty table.
    bool isComplete() const;
    // The device-information entries: the file list, and each file that was read under its name.
    QVariantMap entries() const;
    // The names whose files could not be read; their stale entries must go.
    QStringList missingFileNames() const;
};

// verifyFirmwareArchive: "switching on %u", then for each file of the model's package its lookup,
// read, "got data of length %u for file at path %@" and "hash for %@:%@" lines. The files' bytes are
// kept in the package (for the printer's device information); every printer that holds the same,
// unchanged file holds the same bytes (PackageFileStore).
Package loadPackage(uint16_t productID, const QString &model);

// The same look at the package, with the same log lines, for a caller that only reads the files:
// look(position, file, bytes) sees each file's bytes after its digest, for as long as the call runs.
// The package keeps no bytes; each file's length tells what was found.
using PackageFileLook = std::function<void(int position, const PackageFile &file, QByteArrayView bytes)>;
Package inspectPackage(uint16_t productID, const QString &model, const PackageFileLook &look);

// verifyBlob: the HMAC-SHA1 of the bytes under the package digest key; logs "computed hash data:"
// and the 17-byte digest buffer (16 digest bytes and a zero). Returns the 16 bytes as lower-case
// hexadecimal text, or a null QString for empty input.
QString verifyBlob(QByteArrayView data);

// The 20-byte HMAC-SHA1 of the bytes under the key, without a log line.
QByteArray packageDigest(QByteArrayView data, const QByteArray &key);

// The key of the package digest: "digest-key" in kvx-printer-utility/package.conf of the XDG
// configuration directories when present, else the fixed default. The digest only reaches the log.
QByteArray digestKey();
inline constexpr const char *kDefaultDigestKey = "KVX Printer Utility firmware package";

// paddedData: the bytes zero-extended to a multiple of 4 (logs "padding data of length %u to length
// %u"); absent, empty or already aligned input comes back unchanged.
QByteArray paddedData(const QByteArray &data);
// The length paddedData gives for data of this length, with the same log line, without the copy.
qsizetype paddedLength(qsizetype length);

// checksumForData: 0xFFFF minus the unsigned byte sum modulo 65536; logs its three lines.
uint16_t checksumForData(QByteArrayView data);

// The checksum in two steps, for bytes that are gone by the time the checksum is logged: the two
// 32-bit byte sums (unsigned and signed, wrapping), then the checksum from them with its log lines.
// Zero bytes added to the end change neither sum.
struct ByteSums {
    uint32_t unsignedSum = 0;
    int32_t signedSum = 0;
};
ByteSums byteSums(QByteArrayView data);
uint16_t checksumForSums(ByteSums sums);

// Accessors over the device-information entries (a snapshot of them).
QStringList fileNames(const QVariantMap &info);
QByteArray firmwareBlobForKey(const QVariantMap &info, const QString &name);
// The firmware image after its S-record check, extended; null when absent or malformed ("Bad
// firmware file! Verification failed!").
QByteArray firmwareBlob(const QVariantMap &info);
QString newFirmwareVersion(const QVariantMap &info);
QByteArray cwd300Version(const QVariantMap &info);
QByteArray cwd600Version(const QVariantMap &info);
QByteArray cwd300Blob(const QVariantMap &info);
QByteArray cwd600Blob(const QVariantMap &info);
// Whether the stored package is complete (three names, each with stored bytes).
bool isPackageComplete(const QVariantMap &info);

}  // namespace KvxFirmwarePackage
