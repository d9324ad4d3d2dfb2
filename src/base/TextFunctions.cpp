/*
 * Implements the string helpers by walking indexes over UTF-16 text. The numeric comparison walks
 * both strings character by character with case folding. Wherever both strings have digits,
 * compareNumberRuns() consumes a whole run from each and orders them by value. fromCString() first
 * measures the encoding's unit width, then scans for the first all-zero unit within the byte limit
 * before decoding.
 */
#include "base/TextFunctions.h"

#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace {

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares the digit runs starting at a[i] and b[j] by value and moves both indexes past them.
int compareNumberRuns(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    const auto runEnd = [](const QString &s, qsizetype from) {
        while (from < s.size() && isAsciiDigit(s.at(from)))
            ++from;
        return from;
    };
    const auto skipZeros = [](const QString &s, qsizetype from, qsizetype end) {
        // Leading zeros are skipped, but the run's last digit is kept, so "000" compares as "0".
        while (from < end - 1 && s.at(from) == QLatin1Char('0'))
            ++from;
        return from;
    };
    const qsizetype endA = runEnd(a, i);
    const qsizetype endB = runEnd(b, j);
    const qsizetype startA = skipZeros(a, i, endA);
    const qsizetype startB = skipZeros(b, j, endB);
    i = endA;
    j = endB;
    const qsizetype lengthA = endA - startA;
    const qsizetype lengthB = endB - startB;
    // With the zeros gone, the longer run is the larger number: "9" against "10" is one digit
    // against two, giving -1, without parsing long runs into integers.
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    // At equal lengths, comparing the digits as text orders them by value; "007" and "7" are
    // equal, so the walk goes on.
    return sign(QStringView(a).mid(startA, lengthA).compare(QStringView(b).mid(startB, lengthB)));
}

}  // namespace

int TextFunctions::localizedCompare(const QString &string, const QString &other)
{
    // completeBaseName drops only the last extension ("a.tar.gz" gives "a.tar"), and sign() turns
    // compare's arbitrary magnitude into -1, 0 or 1.
    return sign(QFileInfo(string).completeBaseName().compare(QFileInfo(other).completeBaseName(), Qt::CaseInsensitive));
}

int TextFunctions::numericalCaseInsensitiveCompare(const QString &string, const QString &other)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < string.size() && j < other.size()) {
        if (isAsciiDigit(string.at(i)) && isAsciiDigit(other.at(j))) {
            if (const int order = compareNumberRuns(string, i, other, j))
                return order;
            continue;
        }
        // Each UTF-16 unit is folded and compared on its own, so the order follows code units.
        const char16_t a = string.at(i).toCaseFolded().unicode();
        const char16_t b = other.at(j).toCaseFolded().unicode();
        if (a != b)
            return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the longer one sorts after: "file" sorts before
    // "file2".
    if (i < string.size())
        return 1;
    if (j < other.size())
        return -1;
    return 0;
}

QString TextFunctions::removeCharacters(const QString &string, const QString &characters)
{
    QSet<char32_t> set;
    // Going through UCS-4 removes a character outside the BMP as one code point, not as half of a
    // surrogate pair.
    for (const char32_t c : characters.toUcs4())
        set.insert(c);
    QString result;
    result.reserve(string.size());
    for (const char32_t c : string.toUcs4()) {
        if (!set.contains(c))
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}

QString TextFunctions::replaceSubstrings(const QString &string, const QStringList &searches,
                                                              const QStringList &values, Qt::CaseSensitivity options,
                                                              TextRange range)
{
    // A range is clamped to the string: for a length of 10, location 8 and length 5 give start 8
    // and length 2.
    const qsizetype start = qBound<qsizetype>(0, range.location, string.size());
    const qsizetype length = qBound<qsizetype>(0, range.length, string.size() - start);
    QString inside = string.mid(start, length);
    // Replacements run in order on the result of the previous ones, so searches ["a","b"] with
    // values ["b","c"] turn "a" into "c".
    for (qsizetype k = 0; k < searches.size(); ++k) {
        if (searches.at(k).isEmpty())
            continue;
        inside.replace(searches.at(k), k < values.size() ? values.at(k) : QString(), options);
    }
    return string.left(start) + inside + string.mid(start + length);
}

QString TextFunctions::fromCString(const char *buffer, size_t maxLength,
                                                   QStringConverter::Encoding encoding)
{
    const int encodingValue = static_cast<int>(encoding);
    if (!buffer || encodingValue < 0 || encodingValue > static_cast<int>(QStringConverter::LastEncoding))
        return {};
    QStringEncoder encoder(encoding);
    if (!encoder.isValid())
        return {};
    // One character encoded gives the unit width: 1 for UTF-8, 2 for UTF-16, 4 for UTF-32.
    const size_t unit = static_cast<size_t>(QByteArray(encoder.encode(QStringLiteral("."))).size());
    if (unit == 0 || (maxLength != 0 && unit > maxLength))
        return {};

    const auto *bytes = reinterpret_cast<const unsigned char *>(buffer);
    size_t start = 0;
    // The mark is skipped only where it fits inside the limit (checked byte by byte, so an unbounded
    // buffer is never read past its terminating zero).
    if (encoding == QStringConverter::Utf8 && (maxLength == 0 || maxLength > 3) && bytes[0] == 0xEF
        && bytes[1] == 0xBB && bytes[2] == 0xBF)
        start = 3;
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    size_t end = start;
    // Only whole units are read, and a terminator needs every byte zero, so UTF-16 "A" (0x41 0x00)
    // does not end the text; a limit of 5 reads at most 4 bytes of UTF-16.
    while ((maxLength == 0 || end + unit <= maxLength) && std::memcmp(bytes + end, zeros, unit) != 0)
        end += unit;
    // Empty rather than null, so that null keeps meaning an argument error.
    if (end == start)
        return QString(QLatin1String(""));

    // Qt's decoders read a leading byte-order mark (UTF-16 and UTF-32 take their byte order from it)
    // and leave it out of the text.
    QStringDecoder decoder(encoding);
    return decoder.decode(QByteArrayView(buffer + start, static_cast<qsizetype>(end - start)));
}
