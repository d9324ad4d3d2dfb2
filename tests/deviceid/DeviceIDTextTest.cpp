// Finding fields in a device ID and decoding its items.
#include "deviceid/DeviceID.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Maps a null QString to nullopt, so the table can tell "not found" (null) from an empty match.
// For example, "empty value" expects "" and not nullopt.
std::optional<QString> opt(const QString &s)
{
    return s.isNull() ? std::nullopt : std::optional<QString>(s);
}

// One row of the table. options is the case sensitivity used to find the prefix. include keeps the
// prefix and terminator in the result. expected is nullopt where the call must return a null
// string.
struct SubstringCase {
    const char *name;
    QString text;
    QString prefix;
    QString terminator;
    Qt::CaseSensitivity options;
    bool include;
    std::optional<QString> expected;
};

// A null QString, unlike s(""). As a prefix it starts the match at the beginning of the text, and
// as a terminator it runs the match to the end.
const QString null;

}  // namespace

TEST(Substring, FromPrefixToTerminator)
{
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Traces: "MFG:Acme;MDL:X;" with prefix "MDL:" gives "X", or "MDL:X;" when delimiters are
    // included. In ";MFG:Acme" the only ";" comes before the prefix, so the result is null. The
    // explicit size 8 keeps the NUL character inside the text.
    const SubstringCase cases[] = {
        {"value", s("MFG:Acme;MDL:X;"), s("MDL:"), s(";"), Qt::CaseInsensitive, false, s("X")},
        {"delimiters included", s("MFG:Acme;MDL:X;"), s("MDL:"), s(";"), Qt::CaseInsensitive, true, s("MDL:X;")},
        {"case-insensitive", s("mfg:acme;"), s("MFG:"), s(";"), Qt::CaseInsensitive, false, s("acme")},
        {"case-sensitive misses", s("mfg:acme;"), s("MFG:"), s(";"), Qt::CaseSensitive, false, std::nullopt},
        {"found anywhere", s("X*MFG:Star;"), s("MFG:"), s(";"), Qt::CaseInsensitive, false, s("Star")},
        {"first occurrence", s("MFG:A;MFG:B;"), s("MFG:"), s(";"), Qt::CaseInsensitive, false, s("A")},
        {"no terminator", s("MFG:Acme"), s("MFG:"), s(";"), Qt::CaseInsensitive, false, std::nullopt},
        {"terminator only before prefix", s(";MFG:Acme"), s("MFG:"), s(";"), Qt::CaseInsensitive, false,
         std::nullopt},
        {"no prefix in text", s("MDL:X;"), s("MFG:"), s(";"), Qt::CaseInsensitive, false, std::nullopt},
        {"empty value", s("MFG:;"), s("MFG:"), s(";"), Qt::CaseInsensitive, false, s("")},
        {"null prefix", s("abc;def;"), null, s(";"), Qt::CaseInsensitive, false, s("abc")},
        {"null prefix included", s("abc;def;"), null, s(";"), Qt::CaseInsensitive, true, s("abc;")},
        {"null terminator", s("MFG:Acme;MDL"), s("MFG:"), null, Qt::CaseInsensitive, false, s("Acme;MDL")},
        {"null terminator included", s("xMFG:Acme"), s("MFG:"), null, Qt::CaseInsensitive, true, s("MFG:Acme")},
        {"both null", s("whole"), null, null, Qt::CaseInsensitive, false, s("whole")},
        {"empty text", s(""), null, null, Qt::CaseInsensitive, false, s("")},
        {"null text", null, s("MFG:"), s(";"), Qt::CaseInsensitive, false, std::nullopt},
        {"NUL inside value", QString::fromUtf8("MFG:A\0B;", 8), s("MFG:"), s(";"), Qt::CaseInsensitive, false,
         QString::fromUtf8("A\0B", 3)},
    };
    // SCOPED_TRACE adds the row name to any failure message.
    for (const SubstringCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opt(substringFromPrefixWithOptions(c.text, c.prefix, c.terminator,
                                                                                  c.options, c.include)),
                  c.expected);
    }
    // The shorter form matches case-insensitively and leaves out the delimiters, so "x;mfg:acme;"
    // gives "acme".
    EXPECT_EQ(substringFromPrefix(s("x;mfg:acme;"), s("MFG:"), s(";")), s("acme"));
    // Without the terminator the shorter form also returns null.
    EXPECT_TRUE(substringFromPrefix(s("MFG:Acme"), s("MFG:"), s(";")).isNull());
}

namespace {

// One decoded case: input text, then the four expected outputs.
struct DecodeCase {
    const char *deviceID;
    const char *uri;
    const char *description;
    const char *manufacturer;
    const char *model;
};

}  // namespace

TEST(DecodeDeviceID, DecodesEveryItem)
{
    // A missing field gives "Unknown", and so does one without its ";". MFG is preferred over
    // MANUFACTURER, MDL over MODEL and DESCRIPTION over DES. Any case of "Hewlett-Packard" becomes
    // "HP". The query uses LOC when it is present, then SERN, and otherwise "location=(null)".
    // Fields are found anywhere, so a leading "*" is ignored.
    const DecodeCase cases[] = {
        {"MFG:Acme;MDL:Photo 1;CMD:X;SERN:1234;", "KVX%20Printer%20Utility://Acme/Photo%201?serial=1234",
         "Acme Photo 1", "Acme", "Photo 1"},
        {"mfg:acme;", "KVX%20Printer%20Utility://acme/Unknown?location=(null)", "acme Unknown", "acme", "Unknown"},
        {"MFG:Acme", "KVX%20Printer%20Utility://Unknown/Unknown?location=(null)", "Unknown Unknown", "Unknown",
         "Unknown"},
        {"", "KVX%20Printer%20Utility://Unknown/Unknown?location=(null)", "Unknown Unknown", "Unknown", "Unknown"},
        {"MANUFACTURER:Hewlett-Packard;MODEL:X;", "KVX%20Printer%20Utility://HP/X?location=(null)", "HP X", "HP",
         "X"},
        {"MFG:hewlett-packard;MDL:Y;", "KVX%20Printer%20Utility://HP/Y?location=(null)", "HP Y", "HP", "Y"},
        {"MFG:A;MANUFACTURER:B;MODEL:M;MDL:N;", "KVX%20Printer%20Utility://A/N?location=(null)", "A N", "A", "N"},
        {"MFG:A;MDL:B;SERN:99;*LOC:14200000;", "KVX%20Printer%20Utility://A/B?location=14200000", "A B", "A", "B"},
        {"MFG:A;MDL:B;DES:Short;DESCRIPTION:Long one;", "KVX%20Printer%20Utility://A/B?location=(null)", "Long one",
         "A", "B"},
        {"MFG:A;MDL:B;DES:Short;", "KVX%20Printer%20Utility://A/B?location=(null)", "Short", "A", "B"},
        {"(null);*MFG:Maker;*MDL:Photo Printer;*SERN:123400050100;*LOC:14200000;",
         "KVX%20Printer%20Utility://Maker/Photo%20Printer?location=14200000", "Maker Photo Printer", "Maker",
         "Photo Printer"},
        // Non-ASCII text is escaped as UTF-8; "%" is escaped so that the URI decodes back to the same text.
        {"MFG:\xC3\x84;MDL:x\ty;SERN:s#1;", "KVX%20Printer%20Utility://%C3%84/x%09y?serial=s#1", "\xC3\x84 x\ty",
         "\xC3\x84", "x\ty"},
        {"MFG:100%;MDL:%41%s%n;SERN:a%b;", "KVX%20Printer%20Utility://100%25/%2541%25s%25n?serial=a%25b",
         "100% %41%s%n", "100%", "%41%s%n"},
        {"MFG:A&B=C;MDL:x/y?z:w;", "KVX%20Printer%20Utility://A&B=C/x/y?z:w?location=(null)", "A&B=C x/y?z:w",
         "A&B=C", "x/y?z:w"},
    };
    // ASSERT on the return code ends the whole test at the first case that fails to decode.
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.deviceID);
        QString uri, description, manufacturer, model;
        ASSERT_EQ(decodeDeviceIDCreate(QString::fromUtf8(c.deviceID), &uri, &description, &manufacturer, &model),
                  kIOReturnSuccess);
        EXPECT_EQ(uri, QString::fromUtf8(c.uri));
        EXPECT_EQ(description, QString::fromUtf8(c.description));
        EXPECT_EQ(manufacturer, QString::fromUtf8(c.manufacturer));
        EXPECT_EQ(model, QString::fromUtf8(c.model));
    }
}

TEST(DecodeDeviceID, NulCharactersAreEscapedInTheUri)
{
    QString uri;
    // The explicit size 14 keeps the NUL character, which appears in the URI as %00.
    ASSERT_EQ(decodeDeviceIDCreate(QString::fromUtf8("MFG:A\0B;MDL:C;", 14), &uri, nullptr, nullptr, nullptr), kIOReturnSuccess);
    EXPECT_EQ(uri, QStringLiteral("KVX%20Printer%20Utility://A%00B/C?location=(null)"));
}

TEST(DecodeDeviceID, HandsBackOnlyWhatIsAskedFor)
{
    // Null output pointers are skipped, while the outputs that are given still get filled.
    QString manufacturer, model;
    EXPECT_EQ(decodeDeviceIDCreate(QStringLiteral("MFG:Acme;MDL:Photo 1;"), nullptr, nullptr, &manufacturer, &model),
              kIOReturnSuccess);
    EXPECT_EQ(manufacturer, QStringLiteral("Acme"));
    EXPECT_EQ(model, QStringLiteral("Photo 1"));

    QString description;
    // The description is still built from the manufacturer and "Unknown" when no model output is
    // asked for.
    EXPECT_EQ(decodeDeviceIDCreate(QStringLiteral("MFG:Acme;"), nullptr, &description, nullptr, nullptr),
              kIOReturnSuccess);
    EXPECT_EQ(description, QStringLiteral("Acme Unknown"));
}

TEST(DecodeDeviceID, ArgumentErrorsClearTheOutputs)
{
    // The outputs start as "stale", so the test can show that a bad argument overwrites them with
    // null strings.
    QString uri = QStringLiteral("stale"), description = uri, manufacturer = uri, model = uri;
    EXPECT_EQ(decodeDeviceIDCreate(QString(), &uri, &description, &manufacturer, &model), kIOReturnBadArgument);
    EXPECT_TRUE(uri.isNull());
    EXPECT_TRUE(description.isNull());
    EXPECT_TRUE(manufacturer.isNull());
    EXPECT_TRUE(model.isNull());
    // Valid text with no output pointers at all is also a bad argument.
    EXPECT_EQ(decodeDeviceIDCreate(QStringLiteral("MFG:A;"), nullptr, nullptr, nullptr, nullptr),
              kIOReturnBadArgument);
}
