/*
 * Checks a printer model's firmware package, from its file names through to the verification
 * report. It covers the name table for each model, and loading the three files from the firmware
 * directory along with the log line each step writes. It also covers the accessors that turn
 * loaded entries into version fields, padded blobs and checksums, and the keyed digest with its
 * configurable key. The report built by verifyPackage must match, in both values and log lines,
 * what loading and the accessors produce when called in the same order. The PackageDirectory
 * fixture points the firmware search path at a fresh temporary directory for each test and clears
 * it afterwards, and the mid-read tests install a read hook that changes a file while it is being
 * read.
 */
#include "support/LogCapture.h"

#include "platform/app/Resources.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/package/KvxFirmwarePackage.h"
#include "printers/package/KvxPackageReport.h"
#include "printers/package/PackageFileContent.h"
#include "printers/package/SRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace P = KvxFirmwarePackage;

namespace {

// A header, one data record and the termination record.
const QByteArray kSmallImage = "S00600004844521B\r\nS101FE\r\nS9030000FC\r\n";

// A package directory on the firmware search path for the length of a test.
class PackageDirectory : public ::testing::Test {
protected:
    // If the temporary directory cannot be made, the test ends here, before the firmware search
    // path is changed.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Resources::setFirmwareDirectory(m_dir.path());
    }
    // Clearing the firmware directory stops later tests from looking in this test's directory once
    // it has been deleted.
    void TearDown() override { Resources::setFirmwareDirectory(QString()); }

    // Writes the bytes under the given name in the temporary directory and returns the absolute
    // path, which is the form the load log uses. A failed open is recorded as a test failure, but
    // the path is still returned.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFileInfo(path).absoluteFilePath();
    }

    // Writes the three QX10 files under the names fileNamesForModel gives. The 300 table has 1001
    // bytes, which is not a multiple of 4, so it gets padded to 1004; the 600 table has 2048 bytes
    // and needs no padding.
    void writeQX10(const QByteArray &image = kSmallImage)
    {
        write(QStringLiteral("QX10_0130.fw"), image);
        write(QStringLiteral("QX10_300_0130.cwd"), QByteArray(1001, '\x01'));
        write(QStringLiteral("QX10_600_0130.cwd"), QByteArray(2048, '\x02'));
    }

    QTemporaryDir m_dir;
};

}  // namespace

// Known models map to a fixed image name and two table names; an unknown model, an empty one and
// one with a path part all give an empty list.
TEST(FirmwarePackageTable, FilesByModel)
{
    EXPECT_EQ(P::fileNamesForModel(QStringLiteral("QX10")),
              (QStringList{"QX10_0130.fw", "QX10_300_0130.cwd", "QX10_600_0130.cwd"}));
    EXPECT_EQ(P::fileNamesForModel(QStringLiteral("QX20")),
              (QStringList{"QX20_0130.fw", "QX20_300_0130.cwd", "QX20_600_0130.cwd"}));
    EXPECT_EQ(P::fileNamesForModel(QStringLiteral("QX-TM1")),
              (QStringList{"QX-TM1_0110.fw", "QX-TM1_300_0100.cwd", "QX-TM1_600_0100.cwd"}));
    EXPECT_TRUE(P::fileNamesForModel(QStringLiteral("QX30")).isEmpty());
    EXPECT_TRUE(P::fileNamesForModel(QString()).isEmpty());
    EXPECT_TRUE(P::fileNamesForModel(QStringLiteral("../QX10")).isEmpty());
}

TEST_F(PackageDirectory, LoadsAndLogsACompletePackage)
{
    writeQX10();
    LogCapture log;
    // The device id 0x0010 is logged in decimal, so the first line reads "switching on 16".
    const P::Package package = P::loadPackage(0x0010, QStringLiteral("QX10"));
    ASSERT_TRUE(package.exists);
    EXPECT_TRUE(package.isComplete());
    EXPECT_TRUE(package.missingFileNames().isEmpty());

    const QStringList lines = log.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), infoLine(QStringLiteral("switching on 16")));
    const QString imagePath = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("QX10_0130.fw"));
    // 38 is the length of kSmallImage: 18 + 8 + 12 bytes for its three CRLF-terminated records.
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("got data of length 38 for file at path ") + imagePath)));
    // One hash-data line appears for each of the three files, since each file is digested as it
    // loads.
    EXPECT_EQ(log.matching(QStringLiteral("INFO: KVX Printer Utility: computed hash data:")).size(), 3);
    // The digest is logged as hexadecimal: 16 bytes, 32 digits.
    const QStringList hashes = log.matching(QStringLiteral("hash for QX10_300_0130.cwd:"));
    ASSERT_EQ(hashes.size(), 1);
    EXPECT_EQ(hashes[0].section(QLatin1Char(':'), -1).trimmed().size(), 32);

    const QVariantMap info = package.entries();
    // entries() also carries the name list, so fileNames reads back the same names the package
    // holds.
    EXPECT_EQ(P::fileNames(info), package.fileNames);
    // The entry holds the file's bytes exactly as read, without padding.
    EXPECT_EQ(info.value(QStringLiteral("QX10_0130.fw")).toByteArray(), kSmallImage);
    EXPECT_TRUE(P::isPackageComplete(info));
}

TEST_F(PackageDirectory, MissingFileStillCountsAsAPackage)
{
    // Only two of the three files are written here; the 600 table is missing.
    write(QStringLiteral("QX10_0130.fw"), kSmallImage);
    write(QStringLiteral("QX10_300_0130.cwd"), QByteArray(8, '\x01'));
    LogCapture log;
    const P::Package package = P::loadPackage(0x0010, QStringLiteral("QX10"));
    EXPECT_TRUE(package.exists);
    EXPECT_FALSE(package.isComplete());
    EXPECT_EQ(package.missingFileNames(), QStringList{QStringLiteral("QX10_600_0130.cwd")});
    // A missing file is still logged, with length 0 and a null path.
    EXPECT_TRUE(log.contains(infoLine(QStringLiteral("got data of length 0 for file at path (null)"))));

    const QVariantMap info = package.entries();
    EXPECT_FALSE(info.contains(QStringLiteral("QX10_600_0130.cwd")));
    EXPECT_FALSE(P::isPackageComplete(info));
    EXPECT_TRUE(P::cwd600Blob(info).isNull());
    // The version payload comes from the name list rather than from the file: 17 name characters
    // padded to 20 bytes.
    EXPECT_EQ(P::cwd600Version(info).size(), 20);  // the name is known even without the file
}

TEST_F(PackageDirectory, ModelWithoutPackage)
{
    LogCapture log;
    // The device id 0x0030 is logged as 48; QX30 has no package, so nothing else is logged.
    const P::Package package = P::loadPackage(0x0030, QStringLiteral("QX30"));
    EXPECT_FALSE(package.exists);
    EXPECT_TRUE(package.entries().isEmpty());
    EXPECT_EQ(log.lines(), QStringList{infoLine(QStringLiteral("switching on 48"))});
    EXPECT_TRUE(P::newFirmwareVersion(package.entries()).isNull());
    // An empty model with an unknown device id finds no package either.
    EXPECT_FALSE(P::loadPackage(0x7777, QString()).exists);
}

TEST(FirmwarePackageAccessors, VersionsAndBlobs)
{
    // Builds an entries map by hand: the name list under FirmwareFilenames and each file's bytes
    // under its own name.
    QVariantMap qx10;
    qx10.insert(DeviceInfoKey::FirmwareFilenames,
                QStringList{"QX10_0130.fw", "QX10_300_0130.cwd", "QX10_600_0130.cwd"});
    qx10.insert(QStringLiteral("QX10_0130.fw"), QByteArray("S101FE\nS9030000FC\n"));
    qx10.insert(QStringLiteral("QX10_300_0130.cwd"), QByteArray(1001, '\x07'));
    qx10.insert(QStringLiteral("QX10_600_0130.cwd"), QByteArray(16, '\x08'));

    // The version text is the image name without its .fw extension.
    EXPECT_EQ(P::newFirmwareVersion(qx10), QStringLiteral("QX10_0130"));
    // Table versions are the file name in capitals, NUL-padded to 20 bytes: 17 characters plus 3
    // zeros.
    EXPECT_EQ(P::cwd300Version(qx10), QByteArray("QX10_300_0130.CWD\0\0\0", 20));
    EXPECT_EQ(P::cwd600Version(qx10), QByteArray("QX10_600_0130.CWD\0\0\0", 20));
    // The image is verified first, then padded to a multiple of 4, so 18 bytes become 20.
    EXPECT_EQ(P::firmwareBlob(qx10), QByteArray("S101FE\nS9030000FC\n\0\0", 20));

    LogCapture log;
    const QByteArray table = P::cwd300Blob(qx10);
    // 1001 rounds up to 1004, and the padding step is logged.
    ASSERT_EQ(table.size(), 1004);
    EXPECT_EQ(table.right(3), QByteArray(3, '\0'));
    EXPECT_EQ(log.lines(), QStringList{infoLine(QStringLiteral("padding data of length 1001 to length 1004"))});
    log.clear();
    // 16 is already a multiple of 4, so the bytes come back unchanged and no padding line is
    // logged.
    EXPECT_EQ(P::cwd600Blob(qx10), QByteArray(16, '\x08'));
    EXPECT_TRUE(log.lines().isEmpty());

    QVariantMap tm1;
    tm1.insert(DeviceInfoKey::FirmwareFilenames,
               QStringList{"QX-TM1_0110.fw", "QX-TM1_300_0100.cwd", "QX-TM1_600_0100.cwd"});
    // QX-TM1_300_0100.CWD has 19 characters, so a single NUL fills the 20 bytes.
    EXPECT_EQ(P::cwd300Version(tm1), QByteArray("QX-TM1_300_0100.CWD\0", 20));
    EXPECT_EQ(P::newFirmwareVersion(tm1), QStringLiteral("QX-TM1_0110"));

    // Without a list: nothing, and empty version payloads.
    const QVariantMap none;
    EXPECT_TRUE(P::firmwareBlob(none).isNull());
    EXPECT_TRUE(P::cwd300Blob(none).isNull());
    EXPECT_TRUE(P::cwd300Version(none).isEmpty());
    EXPECT_TRUE(P::newFirmwareVersion(none).isNull());
    // A named image blob cannot be found without a name list either.
    EXPECT_TRUE(P::firmwareBlobForKey(none, QStringLiteral("QX10_0130.fw")).isNull());
}

TEST(FirmwarePackageAccessors, BadImageGivesNoBlob)
{
    // Each image fails the S-record check. The cases are a malformed record, no file at all,
    // kSmallImage's data record without its termination record, and valid records behind a leading
    // NUL byte.
    for (const QByteArray &image : {QByteArray("S101FF\n"), QByteArray(), QByteArray("S101FE\n"), QByteArray("\0S101FE\nS9030000FC\n", 20)}) {
        QVariantMap info;
        info.insert(DeviceInfoKey::FirmwareFilenames, QStringList{"QX20_0130.fw", "QX20_300_0130.cwd", "QX20_600_0130.cwd"});
        // A null image stands for a missing file, so its key is left out rather than stored empty.
        if (!image.isEmpty())
            info.insert(QStringLiteral("QX20_0130.fw"), image);
        LogCapture log;
        EXPECT_TRUE(P::firmwareBlob(info).isNull());
        EXPECT_TRUE(log.contains(infoLine(QStringLiteral("Bad firmware file! Verification failed!"))));
    }
}

TEST(FirmwarePackageAccessors, Padding)
{
    // A null array stays null and an empty one stays empty; any other length rounds up to the next
    // multiple of 4, for example 5 to 8.
    EXPECT_TRUE(P::paddedData(QByteArray()).isNull());
    EXPECT_EQ(P::paddedData(QByteArray("")), QByteArray(""));
    EXPECT_EQ(P::paddedData(QByteArray("abcd")), QByteArray("abcd"));
    EXPECT_EQ(P::paddedData(QByteArray("a")), QByteArray("a\0\0\0", 4));
    EXPECT_EQ(P::paddedData(QByteArray("abcde")), QByteArray("abcde\0\0\0", 8));
    EXPECT_EQ(P::paddedData(QByteArray(1001, 'x')).size(), 1004);
}

TEST(FirmwarePackageAccessors, Checksum)
{
    LogCapture log;
    // The bytes of "abc" sum to 97 + 98 + 99 = 294, and 0xFFFF - 294 = 0xFED9. The log shows the
    // sum as unsigned and signed, then its 32-bit complement (4294967001 and -295), then the low
    // bits of each.
    EXPECT_EQ(P::checksumForData(QByteArray("abc")), 0xFED9);
    EXPECT_EQ(log.lines(), (QStringList{infoLine(QStringLiteral("ucount = 294;scount = 294")),
                                        infoLine(QStringLiteral("u16count = 4294967001;s16count = -295")),
                                        infoLine(QStringLiteral("u16count ~= fed9;s16count ~= fffffed9"))}));
    log.clear();
    // An empty array sums to 0, so the result is 0xFFFF.
    EXPECT_EQ(P::checksumForData(QByteArray()), 0xFFFF);
    EXPECT_EQ(log.lines().last(), infoLine(QStringLiteral("u16count ~= ffff;s16count ~= ffffffff")));
    log.clear();
    // High bytes count as unsigned in the result and as signed in the log.
    EXPECT_EQ(P::checksumForData(QByteArray("\x80\xff", 2)), 0xFFFF - 0x17F);
    EXPECT_EQ(log.lines().first(), infoLine(QStringLiteral("ucount = 383;scount = -129")));
    EXPECT_EQ(log.lines().last(), infoLine(QStringLiteral("u16count ~= fe80;s16count ~= 0080")));
    // The unsigned sum wraps modulo 65536.
    EXPECT_EQ(P::checksumForData(QByteArray(257, '\xff')), uint16_t(0xFFFF - (257 * 255) % 65536));
}

TEST(FirmwarePackageDigest, HexDigestUnderTheConfiguredKey)
{
    LogCapture log;
    // An empty blob gives a null digest text.
    EXPECT_TRUE(P::verifyBlob(QByteArray()).isNull());
    EXPECT_EQ(P::verifyBlob(QByteArray("abc")), QStringLiteral("b52faaf9243eb71376ae36e7f2a54060"));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3);  // "computed hash data:" and the 17-byte dump (two lines)
    EXPECT_EQ(lines[0], infoLine(QStringLiteral("computed hash data:")));
    // The 16 digest bytes fill the first dump line, and the following zero byte starts the second.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("00000000  b5 2f aa f9 24 3e b7 13  76 ae 36 e7 f2 a5 40 60")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("00000010  00 ")));

    // The key is a setting: package.conf in the configuration directory replaces the default.
    const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kvx-printer-utility");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile conf(dir + QStringLiteral("/package.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("digest-key = another key\n");
    conf.close();
    // digestKey reads the file on every call, so the new key shows at once and removing the file
    // brings the default back below.
    EXPECT_EQ(P::digestKey(), QByteArray("another key"));
    // The same data under another key gives a different digest.
    EXPECT_EQ(P::verifyBlob(QByteArray("abc")), QStringLiteral("934875bbad6bd635c5ace37363c4f2d1"));
    conf.remove();
    EXPECT_EQ(P::digestKey(), QByteArray(P::kDefaultDigestKey));
}

// HMAC-SHA1 by its published test vectors, with keys shorter than, as long as and longer than the
// hash's 64-byte block.
TEST(FirmwarePackageDigest, HmacSha1Vectors)
{
    // The last two cases cover a key exactly one block long with empty data, and an empty key.
    const struct {
        QByteArray key;
        QByteArray data;
        const char *digest;
    } cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
        {QByteArray(64, '\xaa'), QByteArray(), "5208ac0d31c0a0eb3efc690c81668f442bd0b305"},
        {QByteArray(), "abc", "9b4a918f398d74d3e367970aba3cbe54e4d2b5d9"},
    };
    // On a mismatch, the failure message names the first 20 bytes of that case's data.
    for (const auto &c : cases)
        EXPECT_EQ(P::packageDigest(c.data, c.key).toHex(), QByteArray(c.digest)) << c.data.left(20).toStdString();
}

// The report looks at the files in place; what it finds, and what it logs, is what a printer's
// package check and the update's accessors find in the files kept in memory.
TEST_F(PackageDirectory, ReportAgreesWithTheKeptPackage)
{
    // The cases are four states of the same three files: all valid, an image that fails the check,
    // no image, and no 600 table.
    const struct {
        const char *name;
        QByteArray image;
        QByteArray table300;  // null: the file is missing
        QByteArray table600;
    } cases[] = {
        {"complete", kSmallImage, QByteArray(1001, '\x01'), QByteArray(2048, '\x82')},
        {"bad image", "S101FF\n", QByteArray(4, '\xff'), QByteArray(7, '\x7f')},
        {"no image", QByteArray(), QByteArray(3, '\x80'), QByteArray(5, '\x01')},
        {"missing table", kSmallImage + QByteArray(3, '\0'), QByteArray(9, 'x'), QByteArray()},
    };
    const QStringList names = P::fileNamesForModel(QStringLiteral("QX10"));
    for (const auto &c : cases) {
        // Every file is removed first, so a case with null content starts without that file even
        // if an earlier case wrote it.
        const QByteArray contents[] = {c.image, c.table300, c.table600};
        for (int i = 0; i < 3; ++i) {
            QFile::remove(m_dir.filePath(names.at(i)));
            if (!contents[i].isNull())
                write(names.at(i), contents[i]);
        }

        // This capture collects the log of loading and of each accessor below. Their order must
        // match verifyPackage's own order, because the two logs are compared line by line.
        LogCapture kept;
        const P::Package package = P::loadPackage(0x0010, QStringLiteral("QX10"));
        const QVariantMap info = package.entries();
        // Whether the image passes the check decides the expected blob length; a failing image
        // counts as 0.
        const bool imagePasses = checkSRecData(info.value(names.at(0)).toByteArray()).passed();
        // The version results are not used; the calls run only so that any log lines they write
        // appear in the same place as in the report's run.
        P::cwd300Version(info);
        P::cwd600Version(info);
        // Uses the padded length of the stored image; for example, the 41-byte image of the
        // missing-table case would round to 44.
        const qsizetype blobLength = imagePasses ? P::paddedLength(info.value(names.at(0)).toByteArray().size()) : 0;
        const QByteArray table300 = P::cwd300Blob(info);
        const QByteArray table600 = P::cwd600Blob(info);
        const uint16_t checksum300 = P::checksumForData(table300);
        const uint16_t checksum600 = P::checksumForData(table600);

        LogCapture inspected;
        // The report reads the files in place after the kept package is loaded, so it repeats the
        // load and the accessors and writes its own log.
        const KvxPackageReport report = verifyPackage(QStringLiteral("QX10"), 0x0010);
        EXPECT_EQ(inspected.lines(), kept.lines()) << c.name;
        ASSERT_EQ(report.files.size(), 3) << c.name;
        for (int i = 0; i < 3; ++i) {
            // For each file, the report's length and digest text must equal what loading kept.
            EXPECT_EQ(report.files.at(i).length, package.files.at(i).bytes.size()) << c.name;
            EXPECT_EQ(report.files.at(i).hmac, package.files.at(i).digestHex) << c.name;
        }
        EXPECT_EQ(report.complete, package.isComplete()) << c.name;
        EXPECT_EQ(report.firmwareImageValid, imagePasses) << c.name;
        EXPECT_EQ(report.firmwareBlobLength, blobLength) << c.name;
        EXPECT_EQ(report.cwd300BlobLength, table300.size()) << c.name;
        EXPECT_EQ(report.cwd600BlobLength, table600.size()) << c.name;
        EXPECT_EQ(report.cwd300Checksum, checksum300) << c.name;
        EXPECT_EQ(report.cwd600Checksum, checksum600) << c.name;
    }
}

TEST_F(PackageDirectory, VerifyPackageReport)
{
    writeQX10();
    const KvxPackageReport report = verifyPackage(QStringLiteral("QX10"), 0x0010);
    EXPECT_TRUE(report.hasPackage);
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(report.firmwareImageValid);
    EXPECT_TRUE(report.passes());
    EXPECT_EQ(report.versionText, QStringLiteral("QX10_0130"));
    // 40 is the 38-byte image padded to a multiple of 4, 1004 is 1001 padded, and 2048 is already
    // aligned.
    EXPECT_EQ(report.firmwareBlobLength, 40);
    EXPECT_EQ(report.cwd300BlobLength, 1004);
    EXPECT_EQ(report.cwd600BlobLength, 2048);
    // 2048 bytes of 0x02 sum to 4096, so the checksum is 0xFFFF - 4096.
    EXPECT_EQ(report.cwd600Checksum, uint16_t(0xFFFF - (2048 * 2) % 65536));

    // The JSON gives each file's unpadded length (38 for the image) and the version payload as hex
    // of all 20 bytes, NULs included.
    const QJsonObject json = report.toJson();
    EXPECT_EQ(json.value(QStringLiteral("files")).toArray().size(), 3);
    EXPECT_EQ(json.value(QStringLiteral("files")).toArray().at(0).toObject().value(QStringLiteral("length")).toInt(), 38);
    EXPECT_EQ(json.value(QStringLiteral("cwd300Version")).toString(),
              QString::fromLatin1(QByteArray("QX10_300_0130.CWD\0\0\0", 20).toHex()));
    EXPECT_TRUE(json.value(QStringLiteral("passes")).toBool());
    EXPECT_TRUE(report.toText().contains(QStringLiteral("result: ok")));
}

TEST_F(PackageDirectory, VerifyPackageFailures)
{
    // The directory is reused across these checks: each writeQX10 rewrites the image and the
    // tables, so only the image changes between them.
    writeQX10("S101FF\n");
    const KvxPackageReport bad = verifyPackage(QStringLiteral("QX10"), 0x0010);
    EXPECT_FALSE(bad.passes());
    EXPECT_TRUE(bad.toText().contains(QStringLiteral("S-record check: failed: line 1 is not a well-formed S-record")))
        << bad.toText().toStdString();

    // With line breaks only, the image has no data record, so the blob length stays 0.
    writeQX10("\r\n\r\n");  // no records at all
    const KvxPackageReport empty = verifyPackage(QStringLiteral("QX10"), 0x0010);
    EXPECT_FALSE(empty.passes());
    EXPECT_EQ(empty.firmwareBlobLength, 0);
    EXPECT_EQ(empty.toJson().value(QStringLiteral("firmwareImageProblem")).toString(),
              QStringLiteral("the image holds no data record (S1, S2 or S3)"));

    // QX20 gets only an image and a 300 table; the missing 600 table shows up as a null path in
    // the JSON.
    write(QStringLiteral("QX20_0130.fw"), kSmallImage);
    write(QStringLiteral("QX20_300_0130.cwd"), QByteArray(4, '\x01'));
    const KvxPackageReport incomplete = verifyPackage(QStringLiteral("QX20"), 0x0020);
    EXPECT_TRUE(incomplete.firmwareImageValid);
    EXPECT_FALSE(incomplete.complete);
    EXPECT_FALSE(incomplete.passes());
    EXPECT_TRUE(incomplete.toJson().value(QStringLiteral("files")).toArray().at(2).toObject().value(QStringLiteral("path")).isNull());

    // QX30 has no package, so hasPackage is false and the version text is null in the JSON.
    const KvxPackageReport none = verifyPackage(QStringLiteral("QX30"), 0x0030);
    EXPECT_FALSE(none.hasPackage);
    EXPECT_FALSE(none.passes());
    EXPECT_TRUE(none.toJson().value(QStringLiteral("versionText")).isNull());
}

// A package file over the limit is not read (a sparse file stands for a huge one): the report names
// it, and the package is incomplete, so no update starts from it.
TEST_F(PackageDirectory, OversizedFileIsReportedAndNotRead)
{
    // The files are first written in full, then two are grown past the limit with resize, which
    // extends the file without writing the bytes.
    writeQX10();
    for (const char *name : {"QX10_0130.fw", "QX10_600_0130.cwd"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.resize(P::kPackageFileLimit + 1));
    }

    LogCapture log;
    const P::Package package = P::loadPackage(0x0010, QStringLiteral("QX10"));
    EXPECT_FALSE(package.isComplete());
    // An oversized file is treated as missing, and both names are listed in name-table order.
    EXPECT_EQ(package.missingFileNames(), (QStringList{"QX10_0130.fw", "QX10_600_0130.cwd"}));
    EXPECT_TRUE(package.files.at(0).tooLarge);
    // files.at(1) is the 300 table, which was left at its written size.
    EXPECT_FALSE(package.files.at(1).tooLarge);
    // The log has one line for each oversized file.
    EXPECT_EQ(log.count(QStringLiteral(" is larger than 67108864 bytes and is not used")), 2);

    const KvxPackageReport report = verifyPackage(QStringLiteral("QX10"), 0x0010);
    EXPECT_FALSE(report.passes());
    const QJsonArray files = report.toJson().value(QStringLiteral("files")).toArray();
    EXPECT_TRUE(files.at(0).toObject().value(QStringLiteral("tooLarge")).toBool());
    EXPECT_FALSE(files.at(1).toObject().value(QStringLiteral("tooLarge")).toBool());
    EXPECT_TRUE(report.toText().contains(QStringLiteral("file QX10_0130.fw: too large (over 67108864 bytes), ")));
}

// A file rewritten while it is read (`cp` over it) is neither mapped (its lost pages would end the
// process) nor taken half old, half new: it is not used, and the report says why. The change comes
// between the file's opening and its reading, every time.
TEST_F(PackageDirectory, AFileThatChangesWhileItIsReadIsNotUsed)
{
    // The image is 17 + 4000 × 7 + 11 = 28028 bytes, so halving the file removes many whole
    // records.
    const QByteArray image = QByteArray("S00600004844521B\n") + QByteArray("S101FE\n").repeated(4000) + "S9030000FC\n";
    const struct {
        const char *name;
        // Each case changes the image through its own QFile: cutting it to half, cutting it to
        // zero, or appending one record.
        std::function<void(QFile &)> change;
    } cases[] = {
        {"cut short", [](QFile &file) { file.resize(file.size() / 2); }},
        {"emptied", [](QFile &file) { file.resize(0); }},
        {"grown", [](QFile &file) {
             // Resizing works without an open file, but writing needs one, so the grown case opens
             // the file for append.
             file.open(QIODevice::Append);
             file.write("S101FE\n");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every iteration rewrites all three files in full, which undoes the previous case's
        // change.
        writeQX10(image);
        const QString imagePath = m_dir.filePath(QStringLiteral("QX10_0130.fw"));
        // The hook fires on every read of the image, both during loading and during
        // verifyPackage's read. It captures c and imagePath by reference, so it is cleared before
        // the loop moves on.
        PackageFileContent::setReadStepHookForTests([&](const QString &path) {
            if (path.endsWith(QLatin1String("QX10_0130.fw"))) {
                QFile file(imagePath);
                c.change(file);
            }
        });
        LogCapture log;
        const P::Package package = P::loadPackage(0x0010, QStringLiteral("QX10"));
        // The load left the image changed, so it is rewritten; the report's own read then starts
        // from the full file and the hook changes it again.
        writeQX10(image);
        const KvxPackageReport report = verifyPackage(QStringLiteral("QX10"), 0x0010);
        PackageFileContent::setReadStepHookForTests({});

        EXPECT_TRUE(package.files.at(0).changedWhileRead);
        // A changed file keeps no bytes: its length is 0 and its key is absent from the entries.
        EXPECT_EQ(package.files.at(0).length, 0);
        EXPECT_FALSE(package.isComplete());
        EXPECT_FALSE(package.entries().contains(QStringLiteral("QX10_0130.fw")));
        // There are two such lines: one from the load and one from the report's read.
        EXPECT_EQ(log.count(QStringLiteral(" changed while it was read and is not used")), 2);
        EXPECT_FALSE(report.passes());
        // changedFilePath is the image's absolute path.
        EXPECT_EQ(report.changedFilePath(), QFileInfo(imagePath).absoluteFilePath());
        EXPECT_TRUE(report.toText().contains(QStringLiteral("file QX10_0130.fw: changed while it was read, ")))
            << report.toText().toStdString();
        EXPECT_TRUE(report.toJson().value(QStringLiteral("files")).toArray().at(0).toObject()
                        .value(QStringLiteral("changedWhileRead")).toBool());
    }
    // Left alone, the same file passes.
    writeQX10(image);
    // With the hook cleared, nothing changes the file, and the same image passes.
    EXPECT_TRUE(verifyPackage(QStringLiteral("QX10"), 0x0010).passes());
}

// The demo package that ships for the simulated bus is complete and its images pass the check.
TEST(FirmwarePackageDemo, EveryModelPasses)
{
    // The demo directory comes from the source tree and is cleared again after the loop.
    Resources::setDemoFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    for (const char *model : {"QX10", "QX20", "QX-TM1"}) {
        const KvxPackageReport report = verifyPackage(QString::fromLatin1(model), 0);
        EXPECT_TRUE(report.passes()) << model;
        // Each model's 300 table version is the full 20-byte payload.
        EXPECT_EQ(report.cwd300Version.size(), 20) << model;
    }
    Resources::setDemoFirmwareDirectory(QString());
}
