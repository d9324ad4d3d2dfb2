// The firmware package report made from three package files cut from one input: the firmware image,
// the 300 and the 600 color table, separated by a line "=====" (a part left out is a missing file).
// The report must agree with the files: complete when all three have content, the image's check as
// the S-record check judges it, blobs extended to a multiple of 4, checksums of the tables' bytes.
//
// Input: one byte choosing the model, then the three parts.

#include "platform/app/Resources.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/package/KvxPackageReport.h"
#include "printers/package/SRecord.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdint>

namespace {

struct ModelPackage {
    const char *model;
    uint16_t productID;
};

constexpr ModelPackage kModels[] = {{"QX10", 0x0010}, {"QX20", 0x0020}, {"QX-TM1", 0x0031}, {"QX30", 0x0030}};

const QByteArray kSeparator = QByteArrayLiteral("\n=====\n");

QString packageDirectory;

uint16_t expectedChecksum(const QByteArray &bytes)
{
    uint32_t sum = 0;
    for (char byte : bytes)
        sum += static_cast<uint8_t>(byte);
    return static_cast<uint16_t>(0xFFFF - (sum % 65536));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    packageDirectory = setUpFuzzEnvironment() + QStringLiteral("/package");
    QDir().mkpath(packageDirectory);
    Resources::setFirmwareDirectory(packageDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const ModelPackage &model = kModels[data[0] % std::size(kModels)];
    const QByteArray input(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    // Cut the input into at most three files; anything after a third separator stays in the last.
    QList<QByteArray> files;
    qsizetype from = 0;
    while (files.size() < 2) {
        const qsizetype at = input.indexOf(kSeparator, from);
        if (at < 0)
            break;
        files << input.mid(from, at - from);
        from = at + kSeparator.size();
    }
    files << input.mid(from);

    const QStringList names = KvxFirmwarePackage::fileNamesForModel(QString::fromLatin1(model.model));
    // Each model's files keep their own names, so only this model's files are written or removed.
    const QDir directory(packageDirectory);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QFile file(directory.filePath(names.at(i)));
        if (i >= files.size()) {
            file.remove();
            continue;
        }
        FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the package file can be written");
        file.write(files.at(i));
    }

    const KvxPackageReport report = verifyPackage(QString::fromLatin1(model.model), model.productID);
    FUZZ_EXPECT(report.hasPackage == !names.isEmpty(), "a model has a report exactly when it has a package");
    const QByteArray json = QJsonDocument(report.toJson()).toJson();
    FUZZ_EXPECT(!QJsonDocument::fromJson(json).isNull(), "the report's JSON reads back");
    const QString text = report.toText();
    FUZZ_EXPECT(text.endsWith(QLatin1Char('\n')), "the report's text ends its last line");
    if (!report.hasPackage)
        return 0;

    bool allPresent = files.size() == 3;
    for (const QByteArray &file : files)
        allPresent = allPresent && !file.isEmpty();
    FUZZ_EXPECT(report.complete == allPresent, "a package is complete exactly when its three files have content");
    FUZZ_EXPECT(report.files.size() == 3, "a package has three files");

    const QByteArray image = files.value(0);
    const bool imagePasses = !image.isEmpty() && verifySRecData(image);
    FUZZ_EXPECT(report.firmwareImageValid == imagePasses, "the report judges the image as the S-record check does");
    FUZZ_EXPECT(report.firmwareBlobLength % 4 == 0, "the firmware blob is extended to a multiple of 4");
    if (imagePasses)
        FUZZ_EXPECT(report.firmwareBlobLength >= image.size() && report.firmwareBlobLength < image.size() + 4,
                    "the firmware blob is the image extended by at most 3 bytes");
    else
        FUZZ_EXPECT(report.firmwareBlobLength == 0, "a failed image gives no blob");

    const QByteArray table300 = files.value(1);
    const QByteArray table600 = files.value(2);
    FUZZ_EXPECT(report.cwd300BlobLength % 4 == 0 && report.cwd600BlobLength % 4 == 0,
                "the table blobs are extended to a multiple of 4");
    FUZZ_EXPECT(report.cwd300Checksum == expectedChecksum(table300), "the 300 table's checksum is of its bytes");
    FUZZ_EXPECT(report.cwd600Checksum == expectedChecksum(table600), "the 600 table's checksum is of its bytes");
    FUZZ_EXPECT(report.passes() == (allPresent && imagePasses), "the report passes exactly when complete and valid");
    return 0;
}
