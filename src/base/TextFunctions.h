#pragma once

// Small string helpers of the base library. Comparisons answer like a sort order: -1 when the first
// string sorts before the second, 0 when they are equal, 1 when it sorts after.

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <cstddef>

// A range of a string: start index and length, in UTF-16 units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

class TextFunctions {
public:
    TextFunctions() = delete;

    // Compares the last path components without their extensions, case-insensitively
    // ("/a/Photo 2.JPG" and "photo 2.png" are equal).
    static int localizedCompare(const QString &string, const QString &other);

    // Case-insensitive, with runs of digits compared by value ("file9" sorts before "File10").
    static int numericalCaseInsensitiveCompare(const QString &string, const QString &other);

    // The string without any of the characters (code points) listed in `characters`.
    static QString removeCharacters(const QString &string, const QString &characters);

    // Inside the range, replaces every occurrence of searches[i], in turn, by values[i] (the empty
    // string where values is shorter). The text outside the range is kept as it is; a range reaching
    // past the string is cut at its end; empty search strings match nothing.
    static QString replaceSubstrings(const QString &string, const QStringList &searches,
                                               const QStringList &values, Qt::CaseSensitivity options,
                                               TextRange range);

    // Text from a buffer of at most maxLength bytes (0 = up to the terminating zero), ending at the
    // first zero unit (1, 2 or 4 bytes, as the encoding's units are). A leading byte-order mark sets
    // the byte order of UTF-16 and UTF-32 and is not part of the text; UTF-8's mark is skipped. Null for
    // a null buffer, an unknown encoding or a limit smaller than one unit; empty when nothing is counted.
    static QString fromCString(const char *buffer, size_t maxLength, QStringConverter::Encoding encoding);
};
