/*
 * Builds the package report for one model without a printer. verifyPackage reads each file once
 * through inspectPackage, and inside the look callback it takes the image's S-record check and the
 * tables' byte sums while the bytes are still valid. From the file list and those results it then
 * derives the versions, the padded lengths and the checksums. changedFilePath, toJson and toText
 * only read the filled report: toJson maps null texts to JSON null, and toText writes translated
 * lines and stops after the model line when there is no package.
 */
#include "printers/package/KvxPackageReport.h"

#include "printers/package/KvxFirmwarePackage.h"
#include "printers/package/SRecord.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

// A null QString becomes JSON null, so a file that was not found (null path) stays distinct from
// one with empty text; an empty but non-null QString is still written as a string.
QJsonValue textOrNull(const QString &text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Four lower-case hex digits, zero-filled, after "0x": the value 2748 gives "0x0abc".
QString hex16(uint16_t value)
{
    return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0'));
}

}  // namespace

KvxPackageReport verifyPackage(const QString &model, uint16_t productID)
{
    namespace P = KvxFirmwarePackage;
    KvxPackageReport report;
    report.model = model;
    // Each file is read once: the image's check and the tables' byte sums are taken while its bytes
    // are at hand, right after its digest. Their log lines come afterwards, in the order a printer's
    // package check writes them.
    SRecordCheck check = checkSRecData(QByteArrayView());
    // Indexed directly by file position, so slot 0 (the image) is never written or read. A table
    // the look never sees keeps zero sums and gets the checksum of no bytes.
    P::ByteSums tableSums[3];
    const P::Package package = P::inspectPackage(productID, model,
                                                 [&](int position, const P::PackageFile &, QByteArrayView bytes) {
                                                     // The view is valid only during this call, so the
                                                     // check and the sums must be taken here. The
                                                     // position < 3 test keeps the writes inside
                                                     // tableSums.
                                                     if (position == P::kFirmwareImage)
                                                         check = checkSRecData(bytes);
                                                     else if (position < 3)
                                                         tableSums[position] = P::byteSums(bytes);
                                                 });
    report.hasPackage = package.exists;
    // Without a package the report keeps its defaults: no files, not complete, an invalid image
    // and a null version text.
    if (!package.exists)
        return report;
    for (const P::PackageFile &file : package.files)
        report.files << KvxPackageReport::File{file.name, file.path, file.length, file.digestHex, file.tooLarge,
                                               file.changedWhileRead};
    report.complete = package.isComplete();

    // inspectPackage kept no bytes, so the version accessors see only these entries.
    const QVariantMap names = package.entries();  // the file list; no bytes are kept
    report.firmwareImageValid = check.passed();
    report.firmwareImageProblem = check.reason();
    report.versionText = P::newFirmwareVersion(names);
    report.cwd300Version = P::cwd300Version(names);
    report.cwd600Version = P::cwd600Version(names);
    // The blobs are the files extended to a multiple of 4; only their lengths are reported.
    const auto fileLength = [&](int position) { return position < package.files.size() ? package.files.at(position).length : 0; };
    // A malformed image gets no blob, so its length is 0. Otherwise the length is rounded up to a
    // multiple of 4, so a 10-byte file reports 12.
    report.firmwareBlobLength = report.firmwareImageValid ? P::paddedLength(fileLength(P::kFirmwareImage)) : 0;
    report.cwd300BlobLength = P::paddedLength(fileLength(P::kColorTable300));
    report.cwd600BlobLength = P::paddedLength(fileLength(P::kColorTable600));
    // Zero bytes of the extension change no sum, so the blobs' checksums are the files'.
    report.cwd300Checksum = P::checksumForSums(tableSums[P::kColorTable300]);
    report.cwd600Checksum = P::checksumForSums(tableSums[P::kColorTable600]);
    return report;
}

// Walks the files in package order and returns the first path marked as changed. The path can
// still be null only if the report was filled by hand.
QString KvxPackageReport::changedFilePath() const
{
    for (const File &file : files) {
        if (file.changedWhileRead)
            return file.path;
    }
    return QString();
}

// Lengths are cast to qint64, a type QJsonValue takes directly. The table versions are written as
// hex text, so an empty payload gives "".
QJsonObject KvxPackageReport::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("hasPackage"), hasPackage);
    QJsonArray fileArray;
    for (const File &file : files) {
        QJsonObject entry;
        entry.insert(QStringLiteral("name"), file.name);
        entry.insert(QStringLiteral("path"), textOrNull(file.path));
        entry.insert(QStringLiteral("length"), static_cast<qint64>(file.length));
        entry.insert(QStringLiteral("hmac"), textOrNull(file.hmac));
        entry.insert(QStringLiteral("tooLarge"), file.tooLarge);
        entry.insert(QStringLiteral("changedWhileRead"), file.changedWhileRead);
        fileArray.append(entry);
    }
    object.insert(QStringLiteral("files"), fileArray);
    object.insert(QStringLiteral("complete"), complete);
    object.insert(QStringLiteral("firmwareImageValid"), firmwareImageValid);
    object.insert(QStringLiteral("firmwareImageProblem"), textOrNull(firmwareImageProblem));
    object.insert(QStringLiteral("versionText"), textOrNull(versionText));
    object.insert(QStringLiteral("cwd300Version"), QString::fromLatin1(cwd300Version.toHex()));
    object.insert(QStringLiteral("cwd600Version"), QString::fromLatin1(cwd600Version.toHex()));
    object.insert(QStringLiteral("firmwareBlobLength"), static_cast<qint64>(firmwareBlobLength));
    object.insert(QStringLiteral("cwd300BlobLength"), static_cast<qint64>(cwd300BlobLength));
    object.insert(QStringLiteral("cwd600BlobLength"), static_cast<qint64>(cwd600BlobLength));
    // Without a package both checksums are JSON null rather than the zero their fields hold.
    object.insert(QStringLiteral("cwd300Checksum"), hasPackage ? QJsonValue(hex16(cwd300Checksum)) : QJsonValue());
    object.insert(QStringLiteral("cwd600Checksum"), hasPackage ? QJsonValue(hex16(cwd600Checksum)) : QJsonValue());
    object.insert(QStringLiteral("passes"), passes());
    return object;
}

// A file gets exactly one line, chosen in this order: missing, changed while read, too large, else
// its length, HMAC and path. The summary lines follow, and the result line is last.
QString KvxPackageReport::toText() const
{
    // One line per fact; the labels and words are translated, the names, paths, versions and
    // numbers stay as they are.
    const auto line = [](const char *source) { return QCoreApplication::translate("KvxPackageReport", source); };
    const QString yes = line(QT_TRANSLATE_NOOP("KvxPackageReport", "yes"));
    const QString no = line(QT_TRANSLATE_NOOP("KvxPackageReport", "no"));
    QString text;
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "model: %1")).arg(model) + QLatin1Char('\n');
    if (!hasPackage) {
        text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "no firmware package for this model")) + QLatin1Char('\n');
        return text;
    }
    for (const File &file : files) {
        if (file.path.isNull()) {
            text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "file %1: missing")).arg(file.name) + QLatin1Char('\n');
            continue;
        }
        if (file.changedWhileRead) {
            text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "file %1: changed while it was read, %2"))
                        .arg(file.name, file.path)
                    + QLatin1Char('\n');
            continue;
        }
        if (file.tooLarge) {
            text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "file %1: too large (over %2 bytes), %3"))
                        .arg(file.name, QString::number(KvxFirmwarePackage::kPackageFileLimit), file.path)
                    + QLatin1Char('\n');
            continue;
        }
        // A found file whose HMAC is null, such as an empty file, shows "-" in its place.
        text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "file %1: %2 bytes, hmac %3, %4"))
                    .arg(file.name, QString::number(file.length), file.hmac.isNull() ? QStringLiteral("-") : file.hmac,
                         file.path)
                + QLatin1Char('\n');
    }
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "complete: %1")).arg(complete ? yes : no) + QLatin1Char('\n');
    text += (firmwareImageValid
                 ? line(QT_TRANSLATE_NOOP("KvxPackageReport", "firmware image S-record check: passed"))
                 : line(QT_TRANSLATE_NOOP("KvxPackageReport", "firmware image S-record check: failed: %1"))
                       .arg(firmwareImageProblem))
            + QLatin1Char('\n');
    // versionText can be null here even with a package, in which case arg leaves the label with an
    // empty value.
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "version: %1")).arg(versionText) + QLatin1Char('\n');
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "300 table version payload: %1"))
                .arg(QString::fromLatin1(cwd300Version.toHex()))
            + QLatin1Char('\n');
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "600 table version payload: %1"))
                .arg(QString::fromLatin1(cwd600Version.toHex()))
            + QLatin1Char('\n');
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "firmware blob: %1 bytes")).arg(QString::number(firmwareBlobLength))
            + QLatin1Char('\n');
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "300 table blob: %1 bytes, checksum %2"))
                .arg(QString::number(cwd300BlobLength), hex16(cwd300Checksum))
            + QLatin1Char('\n');
    text += line(QT_TRANSLATE_NOOP("KvxPackageReport", "600 table blob: %1 bytes, checksum %2"))
                .arg(QString::number(cwd600BlobLength), hex16(cwd600Checksum))
            + QLatin1Char('\n');
    //: the last line of the package report: whether the package passes
    text += passes() ? line(QT_TRANSLATE_NOOP("KvxPackageReport", "result: ok"))
                     : line(QT_TRANSLATE_NOOP("KvxPackageReport", "result: failed"));
    text += QLatin1Char('\n');
    return text;
}
