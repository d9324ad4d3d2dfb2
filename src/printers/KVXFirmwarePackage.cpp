/*
 * Finds a printer model's three-file firmware set, loads each file from the application resources
 * with a size limit, and gives each loaded file an HMAC-SHA1 digest for the log. Package turns the
 * loaded files into the device-information map, with the name list under cFirmwareFilenames and
 * each file's bytes under its name. The accessors then read only that map, picking a name by
 * position, and pad what they return to a multiple of 4 bytes. checksumForData gives a 16-bit
 * complemented byte sum of a table.
 */
#include "printers/KVXFirmwarePackage.h"

#include "diagnostics/LogLine.h"
#include "diagnostics/MOBREL_Log.h"
#include "platform/app/Resources.h"
#include "printers/DeviceInfoKeys.h"
#include "printers/SRecord.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace KVXFirmwarePackage {

namespace {

// One table row: the model text, matched without regard to case, and its three file names in the
// order the kFirmwareImage, kColorTable300 and kColorTable600 positions expect.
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

// Splits the name at its last dot into base and type for the resource lookup: "QX10_0130.fw" gives
// "QX10_0130" and "fw", and a name without a dot gives the whole name with a null type. With no
// resource the path stays null; with no resource or a failed open, bytes stay empty, no digest is
// made and only the length-0 line is logged.
PackageFile readPackageFile(const QString &name)
{
    PackageFile file;
    file.name = name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString type = dot < 0 ? QString() : name.mid(dot + 1);
    file.path = Resources::pathForResource(base, type);
    if (!file.path.isNull()) {
        QFile in(file.path);
        if (in.open(QIODevice::ReadOnly)) {
            // The size is checked before reading, and the read stops one byte behind the limit anyway,
            // for a file that grows meanwhile or reports no size. The first read asks only for what the
            // file says it holds, so a small file never costs a buffer of the limit's size.
            file.tooLarge = in.size() > kPackageFileLimit;
            if (!file.tooLarge) {
                // Asking for one byte past the stated size lets the read reach the end in one step
                // when the size is right.
                file.bytes = in.read(in.size() + 1);
                while (!in.atEnd() && file.bytes.size() <= kPackageFileLimit) {
                    // Each later chunk is at most 1 MiB and never takes the total past limit + 1,
                    // so a growing file stops the loop as soon as it exceeds the limit.
                    const QByteArray more = in.read(qMin<qint64>(1 << 20, kPackageFileLimit + 1 - file.bytes.size()));
                    if (more.isEmpty())
                        break;
                    file.bytes += more;
                }
                file.tooLarge = file.bytes.size() > kPackageFileLimit;
            }
            if (file.tooLarge) {
                // Dropping the bytes makes an oversized file count as missing for isComplete,
                // entries and missingFileNames; only tooLarge still tells it apart.
                file.bytes.clear();
                logLine(LogLevel::Warn, QStringLiteral("the package file ") + file.path
                                            + QStringLiteral(" is larger than ") + QString::number(kPackageFileLimit)
                                            + QStringLiteral(" bytes and is not used"));
            }
        }
    }
    logLine(LogLevel::Info, QStringLiteral("got data of length ") + QString::number(file.bytes.size())
                                + QStringLiteral(" for file at path ") + orNull(file.path));
    if (!file.bytes.isEmpty()) {
        file.digestHex = verifyBlob(file.bytes);
        logLine(LogLevel::Info, QStringLiteral("hash for ") + name + QLatin1Char(':') + orNull(file.digestHex));
    }
    return file;
}

QString nameAt(const QVariantMap &info, int position)
{
    const QStringList names = fileNames(info);
    // A position past the end of the list gives a null QString, which every caller tests with
    // isNull.
    return position < names.size() ? names.at(position) : QString();
}

// The version payload of a table: its file name in upper case, one ASCII byte per character,
// zero-extended to a multiple of 4.
QByteArray versionPayload(const QVariantMap &info, int position)
{
    const QString name = nameAt(info, position);
    if (name.isNull())
        return QByteArray("");
    // For "QX10_300_0130.cwd" the upper-case name is 17 bytes and paddedData extends it with three
    // zero bytes to 20; with no name at that position the result is an empty array.
    return paddedData(name.toUpper().toLatin1());
}

QByteArray tableBlob(const QVariantMap &info, int position)
{
    const QString name = nameAt(info, position);
    // A null name gives an empty array; otherwise the stored bytes come back padded, or empty when
    // the key is absent.
    return name.isNull() ? QByteArray() : firmwareBlobForKey(info, name);
}

}  // namespace

QStringList fileNamesForModel(const QString &model)
{
    for (const PackageRow &row : kPackages) {
        // "qx-tm1" matches "QX-TM1"; an unknown model gets an empty list, which loadPackage turns
        // into exists = false.
        if (model.compare(QLatin1String(row.model), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(row.files[0]), QString::fromLatin1(row.files[1]),
                    QString::fromLatin1(row.files[2])};
    }
    return {};
}

bool Package::isComplete() const
{
    // Complete means a known model with all three files read, non-empty and within the limit.
    if (!exists || files.size() != 3)
        return false;
    for (const PackageFile &file : files) {
        if (file.bytes.isEmpty())
            return false;
    }
    return true;
}

QVariantMap Package::entries() const
{
    QVariantMap entries;
    if (!exists)
        return entries;
    // The name list goes in even when files are missing, but only non-empty files get a key, so
    // isPackageComplete on the result agrees with isComplete.
    entries.insert(cFirmwareFilenames, fileNames);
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
        if (file.bytes.isEmpty())
            missing << file.name;
    }
    return missing;
}

Package loadPackage(uint16_t productID, const QString &model)
{
    logLine(LogLevel::Info, QStringLiteral("switching on ") + QString::number(productID));
    // productID only appears in the log; the file set depends on the model alone.
    Package package;
    package.fileNames = fileNamesForModel(model);
    package.exists = !package.fileNames.isEmpty();
    // Files are read in the order of the name list, so files[i] belongs to fileNames[i].
    for (const QString &name : std::as_const(package.fileNames))
        package.files << readPackageFile(name);
    return package;
}

QByteArray digestKey()
{
    // The configuration file is read again on every call, so each digest uses the key present at
    // that moment; a missing file or an empty "digest-key" falls back to the built-in key.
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

// Returns the first 16 bytes of the digest as 32 lower-case hex characters, or a null string for
// empty data or a failed HMAC. The raw bytes are logged with a NUL byte appended.
QString verifyBlob(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    const QByteArray digest = packageDigest(data, digestKey());
    QByteArray buffer = digest.left(16);
    buffer.append('\0');
    logLine(LogLevel::Info, QStringLiteral("computed hash data:"));
    MOBREL_Log::logData(buffer);
    // The digest bytes are not text; the log shows them in hexadecimal.
    return QString::fromLatin1(digest.left(16).toHex());
}

QByteArray packageDigest(const QByteArray &data, const QByteArray &key)
{
    // libcrypto's SHA-1 runs on the processor's SHA instructions where it has them: several times
    // faster than Qt's on an 80 MB image, and this runs at every probe.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key.constData(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), static_cast<size_t>(data.size()), digest,
              &length))
        return QByteArray();
    // Only the length HMAC reports is copied: 20 bytes for SHA-1.
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}

qsizetype paddedLength(qsizetype length)
{
    // Lengths 0 and multiples of 4 come back unchanged and unlogged; 5 becomes (5 + 3) / 4 * 4 =
    // 8.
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
    // An already aligned array is returned without building a padded copy.
    if (padded == data.size())
        return data;
    QByteArray result = data;
    result.resize(padded, '\0');
    return result;
}

uint16_t checksumForData(const QByteArray &data)
{
    uint32_t u = 0;
    int32_t s = 0;
    const char *bytes = data.constData();
    // Summing from the last byte down gives the same totals as summing forward; u adds bytes as
    // 0–255 and s adds them as −128–127.
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        u += static_cast<unsigned char>(bytes[i]);
        // Both sums wrap like the 32-bit registers they were designed with.
        s = static_cast<int32_t>(static_cast<uint32_t>(s) + static_cast<uint32_t>(static_cast<signed char>(bytes[i])));
    }
    logLine(LogLevel::Info, QStringLiteral("ucount = ") + QString::number(u) + QStringLiteral(";scount = ")
                                + QString::number(s));
    // The complement is taken on 32 bits and only its low 16 bits are returned: bytes 01 02 give u
    // = 3, ~u = 0xFFFFFFFC and 0xFFFC; empty data gives 0xFFFF.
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

QStringList fileNames(const QVariantMap &info)
{
    return info.value(cFirmwareFilenames).toStringList();
}

QByteArray firmwareBlobForKey(const QVariantMap &info, const QString &name)
{
    // An absent key gives an empty array rather than a padded empty one.
    const QVariant value = info.value(name);
    if (!value.isValid())
        return QByteArray();
    return paddedData(value.toByteArray());
}

QByteArray firmwareBlob(const QVariantMap &info)
{
    const QString name = nameAt(info, kFirmwareImage);
    if (name.isNull())
        return QByteArray();
    // The S-record check runs on the unpadded stored bytes, so padding never affects it; a failure
    // yields an empty blob and a log line.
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
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "QX10_0130.fw" gives "QX10_0130"; a name without a dot is returned whole, and no name gives
    // a null string.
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

bool isPackageComplete(const QVariantMap &info)
{
    const QStringList names = fileNames(info);
    // Works on any device-information map, so a map carrying fewer or more than three names is
    // never complete.
    if (names.size() != 3)
        return false;
    for (const QString &name : names) {
        if (info.value(name).toByteArray().isEmpty())
            return false;
    }
    return true;
}

}  // namespace KVXFirmwarePackage
