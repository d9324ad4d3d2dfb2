/*
 * Locates and reads each model's firmware package: one .fw image and two .cwd colour tables, in a
 * fixed order per model. Each file is found through the resource search path and read under a size
 * limit. Its length and keyed SHA-1 HMAC digest are recorded, and its bytes are kept only when
 * asked. Package::entries turns a loaded package into a map holding the file-name list under
 * FirmwareFilenames and each kept file's bytes under its own name. That map is the info the blob,
 * version and completeness accessors read, so they need bytes from loadPackage rather than
 * inspectPackage. Byte-sum checksums, four-byte padding, version comparison and the user-facing
 * reason text sit alongside.
 */
#include "printers/package/KvxFirmwarePackage.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"
#include "diagnostics/VisibleText.h"
#include "platform/app/Resources.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/package/PackageFileStore.h"
#include "printers/package/SRecord.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

// The SHA-1 primitive is marked for retirement in favour of the provider interface, whose start-up
// cost is the point of calling it directly.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <cstring>
#include <optional>

namespace KvxFirmwarePackage {

namespace {

// One model and its three file names, in the order the position constants index.
struct PackageRow {
    const char *model;
    const char *files[3];
};

// Fixed with the build: the order of the names is significant, accessors pick files by position.
constexpr PackageRow kPackages[] = {
    {"QX10", {"QX10_0130.fw", "QX10_300_0130.cwd", "QX10_600_0130.cwd"}},
    {"QX20", {"QX20_0130.fw", "QX20_300_0130.cwd", "QX20_600_0130.cwd"}},
    {"QX-TM1", {"QX-TM1_0110.fw", "QX-TM1_300_0100.cwd", "QX-TM1_600_0100.cwd"}},
};

// Finds one package file, checks its size, reads it (or takes the copy already in memory) and logs
// its length and digest; look sees the bytes while they are at hand.
PackageFile readPackageFile(const QString &name, bool keep,
                            const std::function<void(const PackageFile &, QByteArrayView)> &look)
{
    PackageFile file;
    file.name = name;
    // Splits at the last dot, so "QX10_0130.fw" gives base "QX10_0130" and type "fw"; a name
    // without a dot keeps all of it as base with an empty type.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString type = dot < 0 ? QString() : name.mid(dot + 1);
    file.path = Resources::pathForResource(base, type);
    QByteArray bytes;
    // When the file is not found the bytes stay empty, so length is 0, which isComplete and
    // missingFileNames both count as missing.
    if (!file.path.isNull()) {
        const PackageFileStore::File content = PackageFileStore::read(file.path, kPackageFileLimit);
        file.tooLarge = content.tooLarge;
        file.changedWhileRead = content.changedWhileRead;
        if (file.tooLarge)
            logLine(LogLevel::Warn, QStringLiteral("the package file ") + file.path
                                        + QStringLiteral(" is larger than ") + QString::number(kPackageFileLimit)
                                        + QStringLiteral(" bytes and is not used"));
        if (file.changedWhileRead)
            logLine(LogLevel::Warn, QStringLiteral("the package file ") + file.path
                                        + QStringLiteral(" changed while it was read and is not used; check it again "
                                                         "once it is written in full"));
        bytes = content.bytes;
    }
    file.length = bytes.size();
    logLine(LogLevel::Info, QStringLiteral("got data of length ") + QString::number(file.length)
                                + QStringLiteral(" for file at path ") + orNull(file.path));
    // An empty file gets no digest, and its bytes are never stored whatever keep says.
    if (!bytes.isEmpty()) {
        file.digestHex = verifyBlob(bytes);
        logLine(LogLevel::Info, QStringLiteral("hash for ") + name + QLatin1Char(':') + orNull(file.digestHex));
        if (keep)
            file.bytes = bytes;
    }
    // The callback sees the bytes even when keep is false, which is how inspectPackage can examine
    // files without holding them.
    if (look)
        look(file, bytes);
    return file;
}

// productID is only logged; the model alone decides which files are read.
Package readPackage(uint16_t productID, const QString &model, bool keep, const PackageFileLook &look)
{
    logLine(LogLevel::Info, QStringLiteral("switching on ") + QString::number(productID));
    Package package;
    package.fileNames = fileNamesForModel(model);
    package.exists = !package.fileNames.isEmpty();
    // The loop index is captured by the wrapper so look learns which slot (image or table) each
    // file fills.
    for (int position = 0; position < package.fileNames.size(); ++position) {
        package.files << readPackageFile(package.fileNames.at(position), keep,
                                         [&](const PackageFile &file, QByteArrayView bytes) {
                                             if (look)
                                                 look(position, file, bytes);
                                         });
    }
    return package;
}

// Yields a null QString when the map lists fewer names than position, which every caller tests
// with isNull.
QString nameAt(const QVariantMap &info, int position)
{
    const QStringList names = fileNames(info);
    return position < names.size() ? names.at(position) : QString();
}

// The version payload of a table: its file name in upper case, one ASCII byte per character,
// zero-extended to a multiple of 4.
QByteArray versionPayload(const QVariantMap &info, int position)
{
    // For example "QX10_300_0130.cwd" becomes "QX10_300_0130.CWD", 17 bytes, padded with three
    // zero bytes to 20.
    const QString name = nameAt(info, position);
    if (name.isNull())
        return QByteArray("");
    return paddedData(name.toUpper().toLatin1());
}

QByteArray tableBlob(const QVariantMap &info, int position)
{
    const QString name = nameAt(info, position);
    // Unlike firmwareBlob, a table gets no S-record check, only padding.
    return name.isNull() ? QByteArray() : firmwareBlobForKey(info, name);
}

}  // namespace

QStringList fileNamesForModel(const QString &model)
{
    // Matching ignores case, so "qx20" selects the QX20 row; an unlisted model yields an empty
    // list, which readPackage reports as exists false.
    for (const PackageRow &row : kPackages) {
        if (model.compare(QLatin1String(row.model), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(row.files[0]), QString::fromLatin1(row.files[1]),
                    QString::fromLatin1(row.files[2])};
    }
    return {};
}

bool Package::isComplete() const
{
    // Complete means a known model with all three files present and non-empty.
    if (!exists || files.size() != 3)
        return false;
    for (const PackageFile &file : files) {
        if (file.length == 0)
            return false;
    }
    return true;
}

QVariantMap Package::entries() const
{
    QVariantMap entries;
    if (!exists)
        return entries;
    // Files whose bytes were not kept (inspectPackage, or an empty file) appear only in the name
    // list, not as their own entries.
    entries.insert(DeviceInfoKey::FirmwareFilenames, fileNames);
    for (const PackageFile &file : files) {
        if (!file.bytes.isEmpty())
            entries.insert(file.name, file.bytes);
    }
    return entries;
}

QStringList Package::missingFileNames() const
{
    QStringList missing;
    for (const PackageFile &file : files) {
        if (file.length == 0)
            missing << file.name;
    }
    return missing;
}

Package loadPackage(uint16_t productID, const QString &model)
{
    // Keeps the bytes so entries() can feed firmwareBlob and the table accessors.
    return readPackage(productID, model, true, nullptr);
}

Package inspectPackage(uint16_t productID, const QString &model, const PackageFileLook &look)
{
    const Package package = readPackage(productID, model, false, look);
    // Nothing holds the bytes once they were looked at.
    PackageFileStore::releaseUnused();
    return package;
}

QByteArray digestKey()
{
    // A non-empty digest-key in the user's or system's package.conf overrides the built-in key;
    // the file is looked up again on every call.
    const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                                QStringLiteral("kvx-printer-utility/package.conf"));
    if (!path.isEmpty()) {
        const QSettings settings(path, QSettings::IniFormat);
        const QString key = settings.value(QStringLiteral("digest-key")).toString();
        if (!key.isEmpty())
            return key.toUtf8();
    }
    return QByteArray(kDefaultDigestKey);
}

QString verifyBlob(QByteArrayView data)
{
    if (data.isEmpty())
        return QString();
    const QByteArray digest = packageDigest(data, digestKey());
    // Only the first 16 of the 20 HMAC bytes are used; the logged copy gets a trailing zero byte,
    // and the returned text is 32 hex digits.
    QByteArray buffer = digest.left(16);
    buffer.append('\0');
    logLine(LogLevel::Info, QStringLiteral("computed hash data:"));
    Log::logData(buffer);
    // The digest bytes are not text; the log shows them in hexadecimal.
    return QString::fromLatin1(digest.left(16).toHex());
}

QByteArray packageDigest(QByteArrayView data, const QByteArray &key)
{
    // HMAC (RFC 2104) over libcrypto's SHA-1, which runs on the processor's SHA instructions where it
    // has them: several times faster than Qt's on a large image, and this runs at every probe. The
    // SHA-1 primitive is called directly because libcrypto's HMAC goes through its provider machinery,
    // whose set-up costs more than checking a whole image of several megabytes.
    constexpr int kBlock = SHA_CBLOCK;
    unsigned char block[kBlock] = {};
    // A key longer than one SHA-1 block (64 bytes) is first hashed to 20 bytes; either way the
    // rest of block stays zero.
    if (key.size() > kBlock)
        SHA1(reinterpret_cast<const unsigned char *>(key.constData()), static_cast<size_t>(key.size()), block);
    else
        std::memcpy(block, key.constData(), static_cast<size_t>(key.size()));

    unsigned char pad[kBlock];
    unsigned char inner[SHA_DIGEST_LENGTH];
    SHA_CTX context;
    // Inner pass: SHA-1 over the key block XOR 0x36 followed by the data.
    for (int i = 0; i < kBlock; ++i)
        pad[i] = block[i] ^ 0x36;
    SHA1_Init(&context);
    SHA1_Update(&context, pad, kBlock);
    SHA1_Update(&context, data.data(), static_cast<size_t>(data.size()));
    SHA1_Final(inner, &context);

    unsigned char digest[SHA_DIGEST_LENGTH];
    // Outer pass: SHA-1 over the key block XOR 0x5C followed by the inner digest, giving the
    // 20-byte HMAC.
    for (int i = 0; i < kBlock; ++i)
        pad[i] = block[i] ^ 0x5C;
    SHA1_Init(&context);
    SHA1_Update(&context, pad, kBlock);
    SHA1_Update(&context, inner, SHA_DIGEST_LENGTH);
    SHA1_Final(digest, &context);
    return QByteArray(reinterpret_cast<const char *>(digest), SHA_DIGEST_LENGTH);
}

qsizetype paddedLength(qsizetype length)
{
    // Zero and multiples of 4 pass through without a log line; 5 becomes (5+3)/4*4 = 8, and 9
    // becomes 12.
    if (length == 0 || length % 4 == 0)
        return length;
    const qsizetype padded = (length + 3) / 4 * 4;
    logLine(LogLevel::Info, QStringLiteral("padding data of length ") + QString::number(length)
                                + QStringLiteral(" to length ") + QString::number(padded));
    return padded;
}

QByteArray paddedData(const QByteArray &data)
{
    const qsizetype padded = paddedLength(data.size());
    if (padded == data.size())
        return data;
    QByteArray result = data;
    // The added bytes are zeros, so the original content is unchanged at the front.
    result.resize(padded, '\0');
    return result;
}

ByteSums byteSums(QByteArrayView data)
{
    // Both sums wrap like the 32-bit registers they were designed with. The signed sum is the unsigned
    // one less 256 for every byte from 0x80 up, so one pass adds the bytes and counts those.
    uint32_t u = 0;
    // Counts bytes with the top bit set; for data {0x01, 0xFF}, u is 256 and high is 1, so the
    // signed sum is 256 - 256 = 0, matching 1 + (-1).
    uint32_t high = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    for (qsizetype i = 0; i < data.size(); ++i) {
        u += bytes[i];
        high += bytes[i] >> 7;
    }
    return {u, static_cast<int32_t>(u - (high << 8))};
}

uint16_t checksumForSums(ByteSums sums)
{
    uint32_t u = sums.unsignedSum;
    int32_t s = sums.signedSum;
    logLine(LogLevel::Info, QStringLiteral("ucount = ") + QString::number(u) + QStringLiteral(";scount = ")
                                + QString::number(s));
    // Ones' complement of each sum; with u = 256, ~u is 0xFFFFFEFF and the returned checksum is
    // its low half, 0xFEFF.
    u = ~u;
    s = ~s;
    logLine(LogLevel::Info, QStringLiteral("u16count = ") + QString::number(u) + QStringLiteral(";s16count = ")
                                + QString::number(s));
    const uint16_t u16 = static_cast<uint16_t>(u);
    // The signed figure is widened from 16 bits, so a negative one shows eight digits.
    const uint32_t s16 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(s))));
    logLine(LogLevel::Info, QStringLiteral("u16count ~= ") + QStringLiteral("%1").arg(u16, 4, 16, QLatin1Char('0'))
                                + QStringLiteral(";s16count ~= ") + QStringLiteral("%1").arg(s16, 4, 16, QLatin1Char('0')));
    return u16;
}

uint16_t checksumForData(QByteArrayView data)
{
    return checksumForSums(byteSums(data));
}

QStringList fileNames(const QVariantMap &info)
{
    return info.value(DeviceInfoKey::FirmwareFilenames).toStringList();
}

QByteArray firmwareBlobForKey(const QVariantMap &info, const QString &name)
{
    const QVariant value = info.value(name);
    // A name missing from the map gives an empty array rather than padded nothing.
    if (!value.isValid())
        return QByteArray();
    return paddedData(value.toByteArray());
}

QByteArray firmwareBlob(const QVariantMap &info)
{
    const QString name = nameAt(info, kFirmwareImage);
    if (name.isNull())
        return QByteArray();
    // The S-record check runs on the raw bytes before padding; a failing image yields an empty
    // array, the same as a missing one.
    if (!verifyMotorolaSFile(info.value(name).toByteArray())) {
        logLine(LogLevel::Info, QStringLiteral("Bad firmware file! Verification failed!"));
        return QByteArray();
    }
    return firmwareBlobForKey(info, name);
}

QString newFirmwareVersion(const QVariantMap &info)
{
    const QString name = nameAt(info, kFirmwareImage);
    if (name.isNull())
        return QString();
    // The version is the image name without its extension, e.g. "QX10_0130.fw" gives "QX10_0130".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QByteArray cwd300Version(const QVariantMap &info)
{
    return versionPayload(info, kColorTable300);
}

QByteArray cwd600Version(const QVariantMap &info)
{
    return versionPayload(info, kColorTable600);
}

QByteArray cwd300Blob(const QVariantMap &info)
{
    return tableBlob(info, kColorTable300);
}

QByteArray cwd600Blob(const QVariantMap &info)
{
    return tableBlob(info, kColorTable600);
}

// Same rule as Package::isComplete but over the map, so it only passes when the bytes were kept.
bool isPackageComplete(const QVariantMap &info)
{
    const QStringList names = fileNames(info);
    if (names.size() != 3)
        return false;
    for (const QString &name : names) {
        if (info.value(name).toByteArray().isEmpty())
            return false;
    }
    return true;
}

// Returns an empty string when every file of a known model is found; otherwise a translated
// sentence naming the model and where files belong.
QString unavailableReason(const QString &model)
{
    // The texts keep the context the window's translators have always known them under.
    const QString shownModel = model.isEmpty() ? QCoreApplication::translate("AlertSubject", "Printer")
                                               : visibleText(model.simplified().left(64));
    // Where a person puts package files, as the README and kvxctl verify-package tell it: the first
    // directories of the search path (--firmware-dir, the user's, then the system's).
    const QString where = Resources::firmwareSearchPath().mid(0, 3).join(QStringLiteral(", "));
    const QStringList names = fileNamesForModel(model);
    if (names.isEmpty()) {
        return QCoreApplication::translate(
                   "PrinterActions",
                   "Firmware updates of %1 are not available: there is no firmware package for this model. "
                   "A model's package files (<MODEL>_<version>.fw and its two .cwd color tables) go into one of: %2. "
                   "\"kvxctl verify-package %1\" shows what it finds.")
            .arg(shownModel, where);
    }
    QStringList missing;
    for (const QString &name : names) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Only presence is checked here, not size or digest, so a found but empty or oversized
        // file does not appear as missing.
        if (Resources::pathForResource(name.left(dot), name.mid(dot + 1)).isNull())
            missing << name;
    }
    if (missing.isEmpty())
        return QString();
    return QCoreApplication::translate("PrinterActions",
                                       "Firmware updates of %1 are not available: its firmware package is not installed "
                                       "(missing: %2). Put the package files into one of: %3. \"kvxctl verify-package "
                                       "%1\" shows what it finds.")
        .arg(shownModel, missing.join(QStringLiteral(", ")), where);
}

std::optional<int> compareVersions(const QString &a, const QString &b)
{
    // Splits at the last underscore; the tail must be 1 to 9 ASCII digits, and leading zeros do
    // not count, so "_0130" and "_130" are equal.
    const auto split = [](const QString &text) -> std::optional<std::pair<QString, qulonglong>> {
        const QString trimmed = text.trimmed();
        const qsizetype underscore = trimmed.lastIndexOf(QLatin1Char('_'));
        const QString digits = underscore < 0 ? QString() : trimmed.mid(underscore + 1);
        if (digits.isEmpty() || digits.size() > 9)
            return std::nullopt;
        for (QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        return std::make_pair(trimmed.left(underscore).toUpper(), digits.toULongLong());
    };
    const auto first = split(a);
    const auto second = split(b);
    // Versions compare only under the same upper-cased prefix, so "QX10_0130" against "qx10_0200"
    // gives -1, while a different prefix or a malformed tail gives no answer.
    if (!first || !second || first->first != second->first)
        return std::nullopt;
    return first->second < second->second ? -1 : first->second > second->second ? 1 : 0;
}

}  // namespace KvxFirmwarePackage
