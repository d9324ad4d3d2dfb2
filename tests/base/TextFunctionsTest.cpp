/*
 * Table-driven checks of text helpers: file-name comparison, case-insensitive comparison that
 * compares runs of digits by value, removal of a set of characters, substring replacement applied
 * in turn inside a range, and decoding of a bounded, zero-terminated byte buffer in a given
 * encoding, including byte order marks.
 */
#include "base/TextFunctions.h"

#include <gtest/gtest.h>

#include <string>

using S = TextFunctions;

// The cases expect the directory and the last extension to be ignored along with case. So
// 'archive.tar.gz' and 'ARCHIVE.TAR.zip' are equal, because both come down to archive.tar.
TEST(StringAdditions, FileNameCompare)
{
    const struct {
        const char *a;
        const char *b;
        int order;
    } cases[] = {
        {"/a/Photo 2.JPG", "photo 2.png", 0},
        {"/x/QX30.fw", "/y/qx30", 0},
        {"archive.tar.gz", "ARCHIVE.TAR.zip", 0},
        {"/dir/alpha.txt", "beta.txt", -1},
        {"zeta", "/z/Alpha.log", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S::localizedCompare(QLatin1String(c.a), QLatin1String(c.b)), c.order) << c.a << " / " << c.b;
}

// Digit runs compare by value: file9 comes before File10 because 9 < 10. a007 equals A7, so
// leading zeros do not count. The last case has 23 and 24 digits, beyond any 64-bit value, and
// still orders by value.
TEST(StringAdditions, NumericalCaseInsensitiveCompare)
{
    const struct {
        const char *a;
        const char *b;
        int order;
    } cases[] = {
        {"file9", "File10", -1},
        {"File10", "file9", 1},
        {"Version 2.10", "version 2.9", 1},
        {"abc", "ABC", 0},
        {"a007", "A7", 0},
        {"a", "ab", -1},
        {"x100y", "x100z", -1},
        {"", "", 0},
        {"99999999999999999999999", "100000000000000000000000", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S::numericalCaseInsensitiveCompare(QLatin1String(c.a), QLatin1String(c.b)), c.order)
            << c.a << " / " << c.b;
}

TEST(StringAdditions, DeleteCharacters)
{
    EXPECT_EQ(S::removeCharacters(QStringLiteral("a-b_c d"), QStringLiteral("-_ ")), QStringLiteral("abcd"));
    EXPECT_EQ(S::removeCharacters(QStringLiteral("keep"), QString()), QStringLiteral("keep"));
    // Characters outside the basic plane are whole characters, not halves.
    const QString smile = QString::fromUtf8("a\xF0\x9F\x98\x80" "b\xF0\x9F\x98\x81");
    EXPECT_EQ(S::removeCharacters(smile, QString::fromUtf8("\xF0\x9F\x98\x80")),
              QString::fromUtf8("ab\xF0\x9F\x98\x81"));
}

TEST(StringAdditions, ReplaceSubStringsInsideARange)
{
    const QString text = QStringLiteral("cat dog cat dog");
    const QStringList searches{QStringLiteral("cat"), QStringLiteral("dog")};

    EXPECT_EQ(S::replaceSubstrings(text, searches, {QStringLiteral("owl"), QStringLiteral("elk")},
                                             Qt::CaseSensitive, {0, text.size()}),
              QStringLiteral("owl elk owl elk"));
    // More search strings than values: the extra ones are removed.
    EXPECT_EQ(S::replaceSubstrings(text, searches, {QStringLiteral("owl")}, Qt::CaseSensitive, {0, text.size()}),
              QStringLiteral("owl  owl "));
    // Only the range changes; the text around it stays.
    EXPECT_EQ(S::replaceSubstrings(text, searches, {QStringLiteral("X"), QStringLiteral("Y")},
                                             Qt::CaseSensitive, {4, 7}),
              QStringLiteral("cat Y X dog"));
    // Replacements happen in turn: the second search sees the first one's output.
    EXPECT_EQ(S::replaceSubstrings(QStringLiteral("ab"), {QStringLiteral("a"), QStringLiteral("b")},
                                             {QStringLiteral("b"), QStringLiteral("c")}, Qt::CaseSensitive, {0, 2}),
              QStringLiteral("cc"));
    // Case-insensitive matching makes CAT match both "Cat" and "cat".
    EXPECT_EQ(S::replaceSubstrings(QStringLiteral("Cat cat"), {QStringLiteral("CAT")}, {QStringLiteral("x")},
                                             Qt::CaseInsensitive, {0, 7}),
              QStringLiteral("x x"));
    // A range past the end is cut at the end; an empty search string matches nothing.
    EXPECT_EQ(S::replaceSubstrings(QStringLiteral("abc"), {QString(), QStringLiteral("c")}, {QStringLiteral("!"), QStringLiteral("d")},
                                             Qt::CaseSensitive, {1, 100}),
              QStringLiteral("abd"));
}

namespace {

// One decoding case: the bytes, a byte limit (0 in the cases where the whole buffer is read), the
// encoding, and the expected text.
struct CStringCase {
    const char *name;
    std::string bytes;
    size_t maxLength;
    QStringConverter::Encoding encoding;
    QString expected;   // null: no string
};

}  // namespace

TEST(StringAdditions, BufferToStringWithByteOrderMarks)
{
    using E = QStringConverter;
    const std::string le16("h\0i\0\0\0", 6);
    const std::string bomLe16("\xFF\xFEh\0i\0\0\0", 8);
    const std::string bomBe16("\xFE\xFF\0h\0i\0\0", 8);
    const std::string bomLe32("\xFF\xFE\0\0h\0\0\0i\0\0\0\0\0\0\0", 16);
    const std::string bomBe32("\0\0\xFE\xFF\0\0\0h\0\0\0i\0\0\0\0", 16);
    const QString hi = QStringLiteral("hi");
    // Limits count bytes. The 3-byte UTF-8 mark plus three letters fits in 6, giving "tex". A
    // limit of 3 holds one whole 2-byte UTF-16 unit, giving "h". A limit of 1 holds no unit at
    // all, giving null.
    const CStringCase cases[] = {
        {"utf8", "h\xC3\xA9llo", 0, E::Utf8, QString::fromUtf8("h\xC3\xA9llo")},
        {"utf8 with mark", "\xEF\xBB\xBFtext", 0, E::Utf8, QStringLiteral("text")},
        {"utf8 with mark, bounded", "\xEF\xBB\xBFtext", 6, E::Utf8, QStringLiteral("tex")},
        {"utf8 bounded", "abcdef", 3, E::Utf8, QStringLiteral("abc")},
        {"utf8 stops at zero", std::string("ab\0cd", 5), 5, E::Utf8, QStringLiteral("ab")},
        {"latin1", "caf\xE9", 0, E::Latin1, QString::fromUtf8("caf\xC3\xA9")},
        {"utf16 host order", le16, 0, E::Utf16, hi},
        {"utf16 little-endian mark", bomLe16, 0, E::Utf16, hi},
        {"utf16 big-endian mark", bomBe16, 0, E::Utf16, hi},
        {"utf16 bounded to whole units", le16, 3, E::Utf16, QStringLiteral("h")},
        {"utf16be", std::string("\0h\0i\0\0", 6), 0, E::Utf16BE, hi},
        {"utf32 little-endian mark", bomLe32, 0, E::Utf32, hi},
        {"utf32 big-endian mark", bomBe32, 0, E::Utf32, hi},
        {"unit larger than the limit", le16, 1, E::Utf16, QString()},
        {"nothing before the zero", std::string("\0", 1), 0, E::Utf8, QStringLiteral("")},
    };
    for (const CStringCase &c : cases) {
        const QString result = S::fromCString(c.bytes.data(), c.maxLength, c.encoding);
        // Checked separately because QString equality treats a null string and an empty one as
        // equal.
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
    // A null buffer and an encoding value outside the enumeration both give a null string.
    EXPECT_TRUE(S::fromCString(nullptr, 4, E::Utf8).isNull());
    EXPECT_TRUE(S::fromCString("abc", 3, static_cast<E::Encoding>(999)).isNull());
}
