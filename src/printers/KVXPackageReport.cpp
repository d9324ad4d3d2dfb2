/*
 * Builds a check report of a model's firmware package without a printer. verifyPackage loads the
 * package, records each file's name, path, length, digest and size flag, then runs the update's
 * own accessors on the entries map to get the version texts, blob lengths and table checksums.
 * toJson and toText render that report; both rely on passes(), whose rule lies outside these
 * functions.
 */
#include "printers/KVXPackageReport.h"

#include "printers/KVXFirmwarePackage.h"
#include "printers/SRecord.h"

#include <QJsonArray>

namespace {

QJsonValue textOrNull(const QString &text)
{
    // A null string becomes JSON null, while an empty non-null string stays "".
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString hex16(uint16_t value)
{
    // Always at least four hex digits: 0xFFFF shows as "0xffff", 0x1A as "0x001a".
    return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0'));
}

}  // namespace

KVXPackageReport verifyPackage(const QString &model, uint16_t productID)
{
    namespace P = KVXFirmwarePackage;
    KVXPackageReport report;
    report.model = model;
    const P::Package package = P::loadPackage(productID, model);
    report.hasPackage = package.exists;
    // With no package every later field keeps its default, and both renderings handle that case
    // themselves.
    if (!package.exists)
        return report;
    for (const P::PackageFile &file : package.files)
        report.files << KVXPackageReport::File{file.name, file.path, file.bytes.size(), file.digestHex, file.tooLarge};
    report.complete = package.isComplete();

    const QVariantMap info = package.entries();
    // A name missing from the list gives an empty key, which yields empty image bytes for the
    // S-record check.
    const QByteArray image = info.value(package.fileNames.value(P::kFirmwareImage)).toByteArray();
    const SRecordCheck check = checkSRecData(image);
    report.firmwareImageValid = check.passed();
    report.firmwareImageProblem = check.reason();
    report.versionText = P::newFirmwareVersion(info);
    report.cwd300Version = P::cwd300Version(info);
    report.cwd600Version = P::cwd600Version(info);
    // The blob is the checked image extended: neither checked again nor copied to learn its length.
    report.firmwareBlobLength = report.firmwareImageValid ? P::paddedLength(image.size()) : 0;
    const QByteArray table300 = P::cwd300Blob(info);
    const QByteArray table600 = P::cwd600Blob(info);
    report.cwd300BlobLength = table300.size();
    report.cwd600BlobLength = table600.size();
    // Checksums are taken even of empty tables: an empty or missing table reports 0xFFFF.
    report.cwd300Checksum = P::checksumForData(table300);
    report.cwd600Checksum = P::checksumForData(table600);
    return report;
}

QJsonObject KVXPackageReport::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("hasPackage"), hasPackage);
    QJsonArray fileArray;
    for (const File &file : files) {
        QJsonObject entry;
        entry.insert(QStringLiteral("name"), file.name);
        entry.insert(QStringLiteral("path"), textOrNull(file.path));
        // qsizetype is cast to qint64 because QJsonValue has no constructor for it.
        entry.insert(QStringLiteral("length"), static_cast<qint64>(file.length));
        entry.insert(QStringLiteral("hmac"), textOrNull(file.hmac));
        entry.insert(QStringLiteral("tooLarge"), file.tooLarge);
        fileArray.append(entry);
    }
    object.insert(QStringLiteral("files"), fileArray);
    object.insert(QStringLiteral("complete"), complete);
    object.insert(QStringLiteral("firmwareImageValid"), firmwareImageValid);
    object.insert(QStringLiteral("firmwareImageProblem"), textOrNull(firmwareImageProblem));
    object.insert(QStringLiteral("versionText"), textOrNull(versionText));
    // The version payloads are bytes, not text, so they are shown in hex: 20 bytes give 40
    // characters.
    object.insert(QStringLiteral("cwd300Version"), QString::fromLatin1(cwd300Version.toHex()));
    object.insert(QStringLiteral("cwd600Version"), QString::fromLatin1(cwd600Version.toHex()));
    object.insert(QStringLiteral("firmwareBlobLength"), static_cast<qint64>(firmwareBlobLength));
    object.insert(QStringLiteral("cwd300BlobLength"), static_cast<qint64>(cwd300BlobLength));
    object.insert(QStringLiteral("cwd600BlobLength"), static_cast<qint64>(cwd600BlobLength));
    // Without a package the checksums are JSON null instead of whatever default the fields hold.
    object.insert(QStringLiteral("cwd300Checksum"), hasPackage ? QJsonValue(hex16(cwd300Checksum)) : QJsonValue());
    object.insert(QStringLiteral("cwd600Checksum"), hasPackage ? QJsonValue(hex16(cwd600Checksum)) : QJsonValue());
    object.insert(QStringLiteral("passes"), passes());
    return object;
}

QString KVXPackageReport::toText() const
{
    QString text;
    text += QStringLiteral("model: ") + model + QLatin1Char('\n');
    if (!hasPackage) {
        text += QStringLiteral("no firmware package for this model\n");
        return text;
    }
    for (const File &file : files) {
        text += QStringLiteral("file ") + file.name + QStringLiteral(": ");
        // A file whose resource was never found has a null path and reads as missing before any
        // size check.
        if (file.path.isNull()) {
            text += QStringLiteral("missing\n");
            continue;
        }
        if (file.tooLarge) {
            text += QStringLiteral("too large (over ") + QString::number(KVXFirmwarePackage::kPackageFileLimit)
                    + QStringLiteral(" bytes), ") + file.path + QLatin1Char('\n');
            continue;
        }
        // A found file with no bytes (opened but empty, or not opened) has a null digest and shows
        // "-".
        text += QString::number(file.length) + QStringLiteral(" bytes, hmac ")
                + (file.hmac.isNull() ? QStringLiteral("-") : file.hmac) + QStringLiteral(", ") + file.path
                + QLatin1Char('\n');
    }
    text += QStringLiteral("complete: ") + QLatin1String(complete ? "yes" : "no") + QLatin1Char('\n');
    text += QStringLiteral("firmware image S-record check: ")
            + (firmwareImageValid ? QStringLiteral("passed") : QStringLiteral("failed: ") + firmwareImageProblem)
            + QLatin1Char('\n');
    // versionText is null when the image name is missing, so this line then ends after the colon.
    text += QStringLiteral("version: ") + versionText + QLatin1Char('\n');
    text += QStringLiteral("300 table version payload: ") + QString::fromLatin1(cwd300Version.toHex()) + QLatin1Char('\n');
    text += QStringLiteral("600 table version payload: ") + QString::fromLatin1(cwd600Version.toHex()) + QLatin1Char('\n');
    text += QStringLiteral("firmware blob: ") + QString::number(firmwareBlobLength) + QStringLiteral(" bytes\n");
    text += QStringLiteral("300 table blob: ") + QString::number(cwd300BlobLength) + QStringLiteral(" bytes, checksum ")
            + hex16(cwd300Checksum) + QLatin1Char('\n');
    text += QStringLiteral("600 table blob: ") + QString::number(cwd600BlobLength) + QStringLiteral(" bytes, checksum ")
            + hex16(cwd600Checksum) + QLatin1Char('\n');
    // The text result uses the same passes() as the JSON "passes" field, so both renderings agree.
    text += QStringLiteral("result: ") + QLatin1String(passes() ? "ok" : "failed") + QLatin1Char('\n');
    return text;
}
