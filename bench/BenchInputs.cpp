/*
 * Builds the benchmark inputs in memory: a deterministic xorshift byte stream, an S-record image
 * made from that stream, and a package of three files written to a directory. makeSRecordImage
 * emits an S0 header, one S3 record per data chunk and a closing S7 record, each through
 * appendRecord, which writes the hex text straight into the grown image. writeLargePackage creates
 * the directory first, then writes the image and two pseudo-random tables.
 */
#include "BenchInputs.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace BenchInputs {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void appendHexByte(char *&out, unsigned value)
{
    *out++ = kHexDigits[(value >> 4) & 0xF];
    *out++ = kHexDigits[value & 0xF];
}

void appendRecord(QByteArray &image, char type, const unsigned char *bytes, int length)
{
    // Count, the bytes, the checksum: each as two hex digits, after "S" and the type.
    const qsizetype at = image.size();
    // The size is exact: "S" and the type, two digits for the count, two per byte, two for the
    // checksum, and CR LF, so 2 * length + 8 characters; an S3 record of 32 data bytes (length 36)
    // takes 80.
    image.resize(at + 4 + 2 * (length + 1) + 2);
    // The pointer is taken only after resize, which may move the buffer.
    char *out = image.data() + at;
    *out++ = 'S';
    *out++ = type;
    // The count covers the data bytes plus the checksum byte.
    const unsigned count = static_cast<unsigned>(length + 1);
    unsigned sum = count;
    appendHexByte(out, count);
    for (int i = 0; i < length; ++i) {
        appendHexByte(out, bytes[i]);
        sum += bytes[i];
    }
    // The checksum is the ones' complement of the low byte of count plus all bytes.
    appendHexByte(out, ~sum & 0xFF);
    *out++ = '\r';
    *out++ = '\n';
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    // A short write counts as a failure as well; error must point somewhere, and it is set only on
    // failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace

QByteArray pseudoRandomBytes(qsizetype length, uint32_t seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    // An all-zero xorshift state would stay zero forever, so seed 0 runs as seed 1.
    uint32_t state = seed ? seed : 1;
    for (qsizetype i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each step keeps only the low 8 bits of the state.
        bytes[i] = static_cast<char>(state);
    }
    return bytes;
}

QByteArray makeSRecordImage(int records, int dataBytes, const QByteArray &version)
{
    QByteArray image;
    // Per record 2 * (dataBytes + 5) + 6 equals appendRecord's 2 * (4 + dataBytes) + 8, so S3
    // records never reallocate; the 256 extra leave room for S0 and S7.
    image.reserve(static_cast<qsizetype>(records) * (2 * (dataBytes + 5) + 6) + 256);
    // Two zero address bytes come before the version text.
    QByteArray header(2, '\0');
    header += version;
    appendRecord(image, '0', reinterpret_cast<const unsigned char *>(header.constData()), int(header.size()));
    // The fixed seed makes every run produce the same image.
    const QByteArray data = pseudoRandomBytes(static_cast<qsizetype>(records) * dataBytes, 0x4B5658u);
    QByteArray record(4 + dataBytes, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(record.data());
    for (int r = 0; r < records; ++r) {
        // Addresses are consecutive: record 2 of 32-byte records starts at 64 (0x40), written
        // big-endian into the first four bytes.
        const uint32_t address = static_cast<uint32_t>(r) * static_cast<uint32_t>(dataBytes);
        bytes[0] = static_cast<unsigned char>(address >> 24);
        bytes[1] = static_cast<unsigned char>(address >> 16);
        bytes[2] = static_cast<unsigned char>(address >> 8);
        bytes[3] = static_cast<unsigned char>(address);
        std::memcpy(bytes + 4, data.constData() + static_cast<qsizetype>(r) * dataBytes, static_cast<size_t>(dataBytes));
        appendRecord(image, '3', bytes, 4 + dataBytes);
    }
    const unsigned char start[4] = {0, 0, 0, 0};
    appendRecord(image, '7', start, 4);
    return image;
}

QByteArray largeImage()
{
    return makeSRecordImage(kLargeImageRecords, kLargeImageRecordData);
}

bool writeLargePackage(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot make ") + dir;
        return false;
    }
    const QDir to(dir);
    // The && stops at the first failed write, leaving later files unwritten and error naming that
    // file.
    return writeFile(to.filePath(QStringLiteral("QX10_0130.fw")), largeImage(), error)
           && writeFile(to.filePath(QStringLiteral("QX10_300_0130.cwd")), pseudoRandomBytes(kColorTableLength, 300), error)
           && writeFile(to.filePath(QStringLiteral("QX10_600_0130.cwd")), pseudoRandomBytes(kColorTableLength, 600), error);
}

}  // namespace BenchInputs
