#include "printers/package/SRecord.h"

#include "printers/package/PackageFileContent.h"
#include "printers/protocol/Utf8Validation.h"

#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The check runs once over the bytes. Nearly every line of a real image is a plain record: "S", a
// type digit, hex digits only and a line break right after its checksum. Such a line is decoded
// straight from a table, which also proves it is ASCII. Any other line (an odd character, a sign, a
// blank, another line break, non-ASCII text) goes to the careful path, which reads it exactly as a
// base-16 strtol reads each pair and validates its UTF-8; both paths give the same verdict.

namespace {

using Byte = unsigned char;

constexpr Byte kNotHex = 0xFF;

constexpr std::array<Byte, 256> makeHexTable()
{
    std::array<Byte, 256> table{};
    for (Byte &entry : table)
        entry = kNotHex;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<Byte>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = static_cast<Byte>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = static_cast<Byte>(c - 'A' + 10);
    return table;
}

constexpr std::array<Byte, 256> kHex = makeHexTable();

bool isCSpace(Byte c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAsciiBreak(Byte c)
{
    return c >= 0x0A && c <= 0x0D;
}

// A two-character pair read as base-16 strtol would read it: leading blanks, a sign, hex digits up
// to the first other character; nothing readable is 0.
int readPair(const Byte *pair)
{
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
        const Byte digit = kHex[pair[i]];
        if (digit == kNotHex)
            break;
        value = value * 16 + digit;
    }
    return negative ? -value : value;
}

// The careful reading of one line of n bytes (n > 0).
bool recordPasses(const Byte *line, qsizetype n)
{
    if (n < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return false;
    const int count = readPair(line + 2);
    if (count <= 0 || count != (n - 4) / 2)
        return false;
    int sum = count;
    for (int k = 0; k < count - 1; ++k)
        sum += readPair(line + 4 + 2 * k);
    const int checksum = readPair(line + 4 + 2 * (count - 1));
    return checksum == ((~sum) & 0xFF);
}

// The length of the line break at p (0 when none): LF, VT, FF, CR, and U+0085, U+2028, U+2029.
int lineBreakLength(const Byte *p, const Byte *end)
{
    const Byte c = p[0];
    if (isAsciiBreak(c))
        return 1;
    if (c == 0xC2 && end - p >= 2 && p[1] == 0x85)
        return 2;
    if (c == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9))
        return 3;
    return 0;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Eight hex digits at once: adds the four bytes they spell to *sum. False when one of the eight
// characters is not a hex digit.
bool addHexWord(const Byte *chars, unsigned *sum)
{
    uint64_t word;
    std::memcpy(&word, chars, sizeof word);
    if (word & kHighBits)
        return false;
    // For bytes below 0x80, adding (0x80 - low) sets a byte's top bit exactly when it is >= low; the
    // sums stay below 0x100, so nothing carries into the next byte.
    const uint64_t atLeast0 = word + kEveryByte * (0x80 - '0');
    const uint64_t above9 = word + kEveryByte * (0x7F - '9');
    const uint64_t lower = word | kEveryByte * 0x20;
    const uint64_t atLeastA = lower + kEveryByte * (0x80 - 'a');
    const uint64_t aboveF = lower + kEveryByte * (0x7F - 'f');
    const uint64_t digit = atLeast0 & ~above9 & kHighBits;
    const uint64_t letter = atLeastA & ~aboveF & kHighBits;
    if ((digit | letter) != kHighBits)
        return false;
    const uint64_t nibbles = (word & kEveryByte * 0x0F) + (letter >> 7) * 9;
    // Each 16-bit lane holds a high and a low nibble: make them one byte, then add the four lanes.
    const uint64_t bytes = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFULL;
    *sum += static_cast<unsigned>((bytes * 0x0001000100010001ULL) >> 48);
    return true;
}

bool addHexPair(const Byte *chars, unsigned *sum)
{
    const Byte high = kHex[chars[0]];
    const Byte low = kHex[chars[1]];
    if ((high | low) & 0xF0)
        return false;
    *sum += static_cast<unsigned>(high * 16 + low);
    return true;
}

#if defined(__SSE2__)
// 16 bytes of 0xFF, then 16 of 0: 16 - n bytes on from the start keep the first n lanes of a block.
alignas(16) constexpr Byte kKeepLanes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Sixteen characters at once, of which keep marks those that count: the eight bytes they spell are
// added into the two 64-bit lanes of *total, and the lanes of those that are not hex digits are set
// in *bad.
inline void addHexBlock(__m128i chars, __m128i keep, __m128i *total, __m128i *bad)
{
    // Bytes from 0x80 up are negative to the signed compares, so they are neither digit nor letter.
    const __m128i lower = _mm_or_si128(chars, _mm_set1_epi8(0x20));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(chars, _mm_set1_epi8('0' - 1)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), chars));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmpgt_epi8(_mm_set1_epi8('f' + 1), lower));
    *bad = _mm_or_si128(*bad, _mm_andnot_si128(_mm_or_si128(digit, letter), keep));
    const __m128i nibbles = _mm_and_si128(
        _mm_add_epi8(_mm_and_si128(chars, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9))), keep);
    // In each 16-bit lane the first character is the high nibble: shift it up in its own byte, then
    // add all sixteen bytes of the block.
    const __m128i spelt = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(nibbles, 4), _mm_set1_epi16(0x00FF)),
                                       _mm_and_si128(nibbles, _mm_set1_epi16(static_cast<short>(0xFF00))));
    *total = _mm_add_epi64(*total, _mm_sad_epu8(spelt, _mm_setzero_si128()));
}
#endif

// The hex digits from pair up to last (an even number of them): adds the bytes they spell to *sum.
// False when one of them is not a hex digit. Never reads at or beyond end.
bool addHexRun(const Byte *pair, const Byte *last, const Byte *end, unsigned *sum)
{
#if defined(__SSE2__)
    __m128i total = _mm_setzero_si128();
    __m128i bad = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; last - pair >= 16; pair += 16)
        addHexBlock(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pair)), all, &total, &bad);
    const qsizetype left = last - pair;
    if (left > 0 && end - pair >= 16) {
        // The rest of the run in one block: the characters behind it (the line break, the next
        // line) are read but do not count.
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kKeepLanes + 16 - left));
        addHexBlock(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pair)), keep, &total, &bad);
        pair = last;
    }
    if (_mm_movemask_epi8(bad) != 0)
        return false;
    *sum += static_cast<unsigned>(_mm_cvtsi128_si32(total)) + static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
#else
    Q_UNUSED(end);
#endif
    for (; last - pair >= 8; pair += 8) {
        if (!addHexWord(pair, sum))
            return false;
    }
    for (; pair < last; pair += 2) {
        if (!addHexPair(pair, sum))
            return false;
    }
    return true;
}

// A plain record at p: hex digits only, ended by an ASCII line break, a NUL or the end of the bytes.
// Returns where its line ends, or null when the line needs the careful path (which may still pass it).
const Byte *plainRecordEnd(const Byte *p, const Byte *end)
{
    if (end - p < 6 || p[0] != 'S' || p[1] < '0' || p[1] > '9')
        return nullptr;
    unsigned count = 0;
    if (!addHexPair(p + 2, &count) || count == 0 || end - p - 4 < 2 * static_cast<qsizetype>(count))
        return nullptr;
    const Byte *lineEnd = p + 4 + 2 * count;
    if (lineEnd < end && *lineEnd != 0 && !isAsciiBreak(*lineEnd))
        return nullptr;
    // The checksum is the one's complement of the low byte of the sum of count, address and data:
    // with the checksum added, the low byte of the sum is 0xFF.
    unsigned sum = count;
    if (!addHexRun(p + 4, lineEnd, end, &sum) || (sum & 0xFF) != 0xFF)
        return nullptr;
    return lineEnd;
}

const Byte *findNul(const Byte *p, const Byte *end)
{
    const void *nul = std::memchr(p, 0, static_cast<size_t>(end - p));
    return nul ? static_cast<const Byte *>(nul) : end;
}

bool onlyZeroBytes(const Byte *p, const Byte *end)
{
    // Eight bytes at a time; the tail one by one.
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (word != 0)
            return false;
    }
    for (; p < end; ++p) {
        if (*p != 0)
            return false;
    }
    return true;
}

}  // namespace

SRecordCheck checkSRecData(QByteArrayView data)
{
    if (data.isEmpty())
        return {SRecordFault::Empty, 0};
    const auto *begin = reinterpret_cast<const Byte *>(data.constData());
    const Byte *end = begin + data.size();

    bool sawData = false;
    Byte lastType = 0;
    qsizetype lineNumber = 1;
    const Byte *p = begin;
    // The text ends at the first NUL (or after the last byte).
    while (p < end && *p != 0) {
        if (const int breakLength = lineBreakLength(p, end)) {
            // A CR LF pair ends one line, not two.
            if (!(*p == '\n' && p > begin && p[-1] == '\r'))
                ++lineNumber;
            p += breakLength;
            continue;
        }
        const Byte *lineEnd = plainRecordEnd(p, end);
        if (!lineEnd) {
            lineEnd = p;
            while (lineEnd < end && *lineEnd != 0 && lineBreakLength(lineEnd, end) == 0)
                ++lineEnd;
            if (!isValidUtf8(reinterpret_cast<const char *>(p), lineEnd - p))
                return {SRecordFault::NotUtf8, 0};
            if (!recordPasses(p, lineEnd - p)) {
                // Text that is not UTF-8 is the first thing wrong with an image, wherever it is.
                const Byte *textEnd = findNul(lineEnd, end);
                if (!isValidUtf8(reinterpret_cast<const char *>(lineEnd), textEnd - lineEnd))
                    return {SRecordFault::NotUtf8, 0};
                return {SRecordFault::BadRecord, lineNumber};
            }
        }
        lastType = p[1];
        sawData = sawData || (lastType >= '1' && lastType <= '3');
        p = lineEnd;
        // The usual line break after a record, taken here rather than by another turn of the loop.
        if (end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            ++lineNumber;
            p += 2;
        }
    }
    if (!sawData)
        return {SRecordFault::NoDataRecord, 0};
    if (lastType < '7' || lastType > '9')
        return {SRecordFault::NotTerminated, 0};
    if (!onlyZeroBytes(p, end))
        return {SRecordFault::BytesAfterText, 0};
    return {};
}

bool verifySRecData(QByteArrayView data)
{
    return checkSRecData(data).passed();
}

QString SRecordCheck::reason() const
{
    switch (fault) {
    case SRecordFault::None:
        return QString();
    case SRecordFault::Empty:
        return QCoreApplication::translate("SRecordCheck", "the image is empty");
    case SRecordFault::NotUtf8:
        return QCoreApplication::translate("SRecordCheck", "the image is not text (invalid UTF-8)");
    case SRecordFault::BadRecord:
        return QCoreApplication::translate("SRecordCheck", "line %1 is not a well-formed S-record").arg(line);
    case SRecordFault::NoDataRecord:
        return QCoreApplication::translate("SRecordCheck", "the image holds no data record (S1, S2 or S3)");
    case SRecordFault::NotTerminated:
        return QCoreApplication::translate("SRecordCheck", "the image does not end with a termination record (S7, S8 "
                                                           "or S9); it is cut short");
    case SRecordFault::BytesAfterText:
        return QCoreApplication::translate("SRecordCheck", "bytes other than zero follow the end of the image's text");
    }
    return QString();
}

bool verifyMotorolaSFile(const QByteArray &data)
{
    return verifySRecData(data);
}

bool verifyMotorolaSFile(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        return false;
    return verifyMotorolaSFilePath(fileUrl.toLocalFile());
}

bool verifyMotorolaSFilePath(const QString &path)
{
    const PackageFileContent content(path, -1);
    if (!content.opened() || content.changedWhileRead())
        return false;
    return verifySRecData(content.bytes());
}
