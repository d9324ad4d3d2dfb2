/*
 * Checks bytes as a Motorola S-record image. The text up to a first NUL must be valid UTF-8, every
 * non-empty line must pass recordPasses, some S1 to S3 record must appear, the last record must be
 * S7 to S9, and only zeros may follow the text. checkSRecData does this in one pass:
 * lineBreakLength cuts the lines and readPair reads the hex pairs. The pass stops at the first
 * fault, and reason turns that fault into a message.
 */
#include "printers/SRecord.h"

#include "printers/Utf8Validation.h"

#include <QFile>

#include <cstring>

namespace {

// The six characters that isspace accepts in the C locale.
bool isCSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A two-character pair read as base-16 strtol would read it: leading blanks, a sign, hex digits up
// to the first other character; nothing readable is 0.
int readPair(const unsigned char *pair)
{
    // Only the pair's two characters are read, so a blank or sign leaves one digit: " F" and "+F"
    // read 15, "-1" reads -1, "G0" reads 0.
    int i = 0;
    while (i < 2 && isCSpace(pair[i]))
        ++i;
    bool negative = false;
    if (i < 2 && (pair[i] == '+' || pair[i] == '-')) {
        negative = pair[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < 2; ++i) {
        const int digit = hexDigit(pair[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return negative ? -value : value;
}

bool recordPasses(const unsigned char *line, qsizetype n)
{
    // Fewer than four characters cannot hold the S, the type digit and the count pair.
    if (n < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return false;
    const int count = readPair(line + 2);
    // The count covers the address, data and checksum pairs, so it must equal the number of pairs
    // after the first four characters.
    if (count <= 0 || count != (n - 4) / 2)
        return false;
    // Example: S1030000FC has count 3 and n 10; the sum 3 + 00 + 00 is 3, whose complement has low
    // byte FC, matching the last pair.
    int sum = count;
    for (int k = 0; k < count - 1; ++k)
        sum += readPair(line + 4 + 2 * k);
    const int checksum = readPair(line + 4 + 2 * (count - 1));
    return checksum == ((~sum) & 0xFF);
}

// The length of the line break at p (0 when none): LF, VT, FF, CR, and U+0085, U+2028, U+2029.
int lineBreakLength(const unsigned char *p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c >= 0x0A && c <= 0x0D)
        return 1;
    if (c == 0xC2 && left >= 2 && p[1] == 0x85)
        return 2;
    if (c == 0xE2 && left >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9))
        return 3;
    return 0;
}

}  // namespace

SRecordCheck checkSRecData(const QByteArray &data)
{
    if (data.isEmpty())
        return {SRecordFault::Empty, 0};
    // The text ends at the first NUL (a missing one is taken as being after the last byte).
    const qsizetype length = qstrnlen(data.constData(), data.size());
    const auto *text = reinterpret_cast<const unsigned char *>(data.constData());
    if (!isValidUtf8(data.constData(), length))
        return {SRecordFault::NotUtf8, 0};

    bool sawData = false;
    unsigned char lastType = 0;
    qsizetype lineNumber = 1;
    qsizetype lineStart = 0;
    qsizetype i = 0;
    while (i <= length) {
        // At i == length a break is assumed, so the last line is checked even when no line break
        // ends it.
        const int breakLength = i < length ? lineBreakLength(text + i, length - i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        const qsizetype n = i - lineStart;
        if (n > 0) {
            if (!recordPasses(text + lineStart, n))
                return {SRecordFault::BadRecord, lineNumber};
            // After the loop, this holds the type of the image's last record.
            lastType = text[lineStart + 1];
            sawData = sawData || (lastType >= '1' && lastType <= '3');
        }
        // A CR LF pair ends one line, not two.
        if (!(i > 0 && i < length && text[i] == '\n' && text[i - 1] == '\r'))
            ++lineNumber;
        i += breakLength;
        lineStart = i;
    }
    // Checked first, so an image with neither a data record nor a termination record reports
    // NoDataRecord.
    if (!sawData)
        return {SRecordFault::NoDataRecord, 0};
    if (lastType < '7' || lastType > '9')
        return {SRecordFault::NotTerminated, 0};
    // Scans from the first NUL to the end, so an image padded with zeros passes.
    for (qsizetype k = length; k < data.size(); ++k) {
        if (text[k] != 0)
            return {SRecordFault::BytesAfterText, 0};
    }
    return {};
}

bool verifySRecData(const QByteArray &data)
{
    return checkSRecData(data).passed();
}

QString SRecordCheck::reason() const
{
    switch (fault) {
    case SRecordFault::None:
        return QString();
    case SRecordFault::Empty:
        return QStringLiteral("the image is empty");
    case SRecordFault::NotUtf8:
        return QStringLiteral("the image is not text (invalid UTF-8)");
    case SRecordFault::BadRecord:
        return QStringLiteral("line ") + QString::number(line) + QStringLiteral(" is not a well-formed S-record");
    case SRecordFault::NoDataRecord:
        return QStringLiteral("the image holds no data record (S1, S2 or S3)");
    case SRecordFault::NotTerminated:
        return QStringLiteral("the image does not end with a termination record (S7, S8 or S9); it is cut short");
    case SRecordFault::BytesAfterText:
        return QStringLiteral("bytes other than zero follow the end of the image's text");
    }
    // Reached only for a value outside the listed faults.
    return QString();
}

bool verifyMotorolaSFile(const QByteArray &data)
{
    return verifySRecData(data);
}

bool verifyMotorolaSFile(const QUrl &fileUrl)
{
    // Only local files are read; any other URL fails without being accessed.
    if (!fileUrl.isLocalFile())
        return false;
    return verifyMotorolaSFilePath(fileUrl.toLocalFile());
}

bool verifyMotorolaSFilePath(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read into memory; an empty file fails as an empty image.
    return verifySRecData(file.readAll());
}
