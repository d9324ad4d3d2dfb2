/*
 * Judges a firmware image sent as S-record text and reports its version, the number of data
 * records and the data byte count. The payload is unpadded from at most three trailing NULs and
 * must be printable lines ending in LF or CRLF. Each line is decoded and checksum-verified by
 * readRecord. The checker then requires one S0 header with a printable version, data records of a
 * single type, at most one count record before the termination, and the termination record
 * matching the data type. The version must begin with the model name and an underscore.
 * makeSRecord encodes records in the same form the reader accepts.
 */
#include "emulator/SRecordImage.h"

#include <QList>

namespace {

constexpr int kMaxVersionLength = 64;

// Address bytes per record type; 0 marks a type the loader does not know (S4).
int addressSize(int type)
{
    switch (type) {
    // S0 and S5 use two address bytes like S1, and S6 three; S4 and any other digit are refused.
    case 0: case 1: case 5: case 9: return 2;
    case 2: case 6: case 8: return 3;
    case 3: case 7: return 4;
    default: return 0;
    }
}

bool isDataType(int type) { return type >= 1 && type <= 3; }
bool isCountType(int type) { return type == 5 || type == 6; }
bool isTerminationType(int type) { return type >= 7 && type <= 9; }
// Works because the pairs S1/S9, S2/S8 and S3/S7 each sum to 10: 10 - 2 = 8.
int terminationFor(int dataType) { return 10 - dataType; }  // S1 ends with S9, S2 with S8, S3 with S7

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct Record {
    int type = 0;
    quint32 address = 0;
    QByteArray data;
};

// Reads one record line; returns an error text or an empty one.
QString readRecord(const QByteArray &line, Record *record)
{
    // The digit after 'S' is read as the type. The four characters are the smallest line that
    // yields at least the count byte.
    if (line.size() < 4 || line.at(0) != 'S' || line.at(1) < '0' || line.at(1) > '9')
        return QStringLiteral("not an S-record");
    record->type = line.at(1) - '0';
    const int addressBytes = addressSize(record->type);
    if (addressBytes == 0)
        return QStringLiteral("record type S%1 is not accepted").arg(record->type);
    QByteArray bytes;
    bytes.reserve(line.size() / 2);
    // Decodes digit pairs from index 2; an unpaired last digit is skipped here and caught just
    // after.
    for (qsizetype i = 2; i + 1 < line.size(); i += 2) {
        const int high = hexValue(line.at(i));
        const int low = hexValue(line.at(i + 1));
        if (high < 0 || low < 0)
            return QStringLiteral("a character that is not a hexadecimal digit");
        bytes.append(static_cast<char>(high * 16 + low));
    }
    if ((line.size() - 2) % 2 != 0)
        return QStringLiteral("an odd number of hexadecimal digits");
    // The count byte covers the address, the data and the checksum, which is every decoded byte
    // but itself.
    const int count = static_cast<unsigned char>(bytes.at(0));
    if (count != bytes.size() - 1)
        return QStringLiteral("count %1 does not match the %2 bytes that follow").arg(count).arg(bytes.size() - 1);
    // The count must at least cover the address and checksum, so data may be empty.
    if (count < addressBytes + 1)
        return QStringLiteral("count %1 is too small for an S%2 record").arg(count).arg(record->type);
    unsigned sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
        sum += static_cast<unsigned char>(bytes.at(i));
    const auto checksum = static_cast<unsigned char>(bytes.back());
    // The checksum is the one's complement of the low byte of the sum of the count, address and
    // data. For count 3 with address 0x0000 the sum is 3, so the checksum must be 0xFC.
    if (checksum != static_cast<unsigned char>(0xFF - (sum & 0xFF)))
        return QStringLiteral("bad checksum");
    record->address = 0;
    // The address is big-endian.
    for (int i = 0; i < addressBytes; ++i)
        record->address = (record->address << 8) | static_cast<unsigned char>(bytes.at(1 + i));
    // Data length is count minus the address bytes minus the checksum byte.
    record->data = bytes.mid(1 + addressBytes, count - addressBytes - 1);
    return {};
}

SRecordImageCheck refuse(const QString &error)
{
    SRecordImageCheck check;
    check.error = error;
    return check;
}

} // namespace

SRecordImageCheck checkSRecordImage(const QByteArray &payload, const QString &modelName)
{
    if (payload.isEmpty())
        return refuse(QStringLiteral("the image is empty"));
    // Size must be a multiple of 4, so padding needs at most three NULs. A fourth trailing NUL is
    // left in the text and refused as an unprintable byte.
    if (payload.size() % 4 != 0)
        return refuse(QStringLiteral("the image is %1 bytes, not a multiple of 4").arg(payload.size()));
    QByteArray text = payload;
    int padding = 0;
    while (text.endsWith('\0') && padding < 3) {
        text.chop(1);
        ++padding;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text.at(i));
        // A CR counts as a line break only directly before an LF; a lone CR is refused.
        const bool lineBreak = byte == '\n' || (byte == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n');
        if (!lineBreak && (byte < 0x20 || byte > 0x7E))
            return refuse(QStringLiteral("byte 0x%1 at offset %2").arg(byte, 2, 16, QLatin1Char('0')).arg(i));
    }
    if (!text.endsWith('\n'))
        return refuse(QStringLiteral("the last record has no line end"));
    // Dropping the final LF keeps split() from yielding an empty last element, so any empty line
    // found later really is blank.
    text.chop(1);

    SRecordImageCheck check;
    const QList<QByteArray> lines = text.split('\n');
    int dataType = 0;
    bool counted = false;
    bool terminated = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        if (line.endsWith('\r'))
            line.chop(1);
        // Made only for a refusal: formatting it for every record would cost more than the check.
        const auto where = [n] { return QStringLiteral("record %1: ").arg(n + 1); };
        if (line.isEmpty())
            return refuse(where() + QStringLiteral("empty line"));
        Record record;
        const QString error = readRecord(line, &record);
        if (!error.isEmpty())
            return refuse(where() + error);
        // Checked after decoding, so a malformed record is reported as malformed even past the
        // end.
        if (terminated)
            return refuse(where() + QStringLiteral("a record after the termination record"));
        if (n == 0) {
            if (record.type != 0)
                return refuse(where() + QStringLiteral("the image does not start with an S0 header record"));
            const QByteArray version = record.data;
            for (char c : version) {
                if (c < 0x20 || c > 0x7E)
                    return refuse(where() + QStringLiteral("the header's version is not printable text"));
            }
            // An empty version is refused, which also guarantees the model-prefix test below has
            // text to compare.
            if (version.isEmpty() || version.size() > kMaxVersionLength)
                return refuse(where() + QStringLiteral("the header names no version of at most %1 characters").arg(kMaxVersionLength));
            check.version = QString::fromLatin1(version);
            continue;
        }
        if (record.type == 0)
            return refuse(where() + QStringLiteral("a second S0 header record"));
        if (isDataType(record.type)) {
            if (counted)
                return refuse(where() + QStringLiteral("a data record after the count record"));
            // The first data record fixes the type; S1, S2 and S3 records may not mix.
            if (dataType != 0 && record.type != dataType)
                return refuse(where() + QStringLiteral("S%1 data mixed with S%2 data").arg(record.type).arg(dataType));
            dataType = record.type;
            ++check.dataRecords;
            check.dataBytes += record.data.size();
        } else if (isCountType(record.type)) {
            if (counted)
                return refuse(where() + QStringLiteral("a second count record"));
            // A count record carries its count in the address field and no data. Because data
            // after the count is refused, the records seen so far are all of them.
            if (!record.data.isEmpty() || record.address != static_cast<quint32>(check.dataRecords))
                return refuse(where() + QStringLiteral("the count record says %1 data records, the image has %2")
                                          .arg(record.address).arg(check.dataRecords));
            counted = true;
        } else if (isTerminationType(record.type)) {
            // A termination record needs data before it to know which of S7, S8 or S9 is due.
            if (dataType == 0)
                return refuse(where() + QStringLiteral("a termination record before any data"));
            if (record.type != terminationFor(dataType))
                return refuse(where() + QStringLiteral("S%1 data must end with an S%2 record").arg(dataType).arg(terminationFor(dataType)));
            if (!record.data.isEmpty())
                return refuse(where() + QStringLiteral("the termination record carries data"));
            terminated = true;
        }
    }
    if (!terminated)
        return refuse(QStringLiteral("the image has no termination record"));
    // An empty model name skips this test; otherwise a model M needs a version starting "M_".
    if (!modelName.isEmpty() && !check.version.startsWith(modelName + QLatin1Char('_')))
        return refuse(QStringLiteral("the image \"%1\" is not for a %2").arg(check.version, modelName));
    check.accepted = true;
    return check;
}

QByteArray makeSRecord(int type, quint32 address, const QByteArray &data)
{
    // A type the reader does not accept still gets two address bytes, so any type can be encoded.
    const int addressBytes = addressSize(type) > 0 ? addressSize(type) : 2;
    QByteArray bytes;
    // The count byte is address bytes plus data plus one checksum byte, the same relation
    // readRecord checks.
    bytes.append(static_cast<char>(addressBytes + data.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.append(static_cast<char>((address >> (8 * i)) & 0xFF));
    bytes.append(data);
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    bytes.append(static_cast<char>(0xFF - (sum & 0xFF)));
    // Hex digits are written in uppercase after "S" and the type digit; readRecord accepts either
    // case.
    return QByteArray("S") + QByteArray::number(type) + bytes.toHex().toUpper();
}
