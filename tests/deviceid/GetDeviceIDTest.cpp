// GET_DEVICE_ID: the two requests, the length rules and the text conversion.
#include "FakeUsbInterface.h"
#include "support/LogCapture.h"

#include "deviceid/DeviceID.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a GET_DEVICE_ID reply as the announced length in two big-endian bytes followed by the
// text. For example, withLength(14, "MFG:A;MDL:B;") gives 0x00 0x0E and then 12 text bytes. The
// length is written exactly as given, so a case can make it disagree with the text.
QByteArray withLength(uint16_t length, const QByteArray &text)
{
    QByteArray bytes;
    bytes.append(char(length >> 8)).append(char(length & 0xFF)).append(text);
    return bytes;
}

// Wraps bytes as a successful reply and leaves the done count unset, so nothing is overstated.
FakeReply ok(const QByteArray &bytes)
{
    return FakeReply{kIOReturnSuccess, bytes, std::nullopt};
}

const QString kDebug = QStringLiteral("DEBUG: KVX Printer Utility: ");
const QString kDebug2 = QStringLiteral("DEBUG2: KVX Printer Utility: ");

// The expected DEBUG2 line for an announced length; the number is the two-byte header value, which
// counts the header itself.
QString found(unsigned length)
{
    return kDebug2 + QStringLiteral("Found a %1 character device ID ... \n").arg(length);
}

}  // namespace

TEST(GetDeviceID, RequestsTheLengthThenTheWholeID)
{
    FakeUsbInterface fake;
    // Each identity value differs, so the request fields show where each one lands: configuration
    // 2 goes out as wValue 1, and interface 1 with alternate setting 3 becomes wIndex 0x0103,
    // interface in the high byte.
    fake.configuration = 2;
    fake.number = 1;
    fake.alternate = 3;
    fake.setDeviceID("MFG:Acme;MDL:Photo 1;");
    LogCapture log(LogCapture::Quiet);
    QString id;
    ASSERT_EQ(readDeviceId(&fake, &id), kIOReturnSuccess);
    EXPECT_EQ(id, QStringLiteral("MFG:Acme;MDL:Photo 1;"));
    // The 21-character ID plus its two length bytes is announced as 23.
    EXPECT_EQ(log.lines(), QStringList{found(23)});
    // The three identity reads happen once each, in this order.
    EXPECT_EQ(fake.identityCalls, (QStringList{"configurationValue", "interfaceNumber", "alternateSetting"}));

    // There are exactly two control requests, and they share every field except wLength.
    ASSERT_EQ(fake.requests.size(), 2u);
    for (const UsbDevRequest &r : fake.requests) {
        // 0xA1 is a class request from the interface to the host, and bRequest 0 is the printer
        // class GET_DEVICE_ID.
        EXPECT_EQ(r.bmRequestType, 0xA1);
        EXPECT_EQ(r.bRequest, 0);
        EXPECT_EQ(r.wValue, 1);
        EXPECT_EQ(r.wIndex, 0x0103);
        EXPECT_EQ(r.noDataTimeout, 100u);
        EXPECT_EQ(r.completionTimeout, 100u);
    }
    // The first request asks only for the two length bytes; the second asks for the full announced
    // length, header included.
    EXPECT_EQ(fake.requests[0].wLength, 2);
    EXPECT_EQ(fake.requests[1].wLength, 23);
}

namespace {

// One row: the replies given to the two requests, the expected ID (nullopt stands for a null
// QString) and the exact log lines.
struct ReplyCase {
    const char *name;
    std::vector<FakeReply> replies;  // first and second request (the last one repeats)
    std::optional<QString> expected;
    QStringList log;
};

}  // namespace

TEST(GetDeviceID, LengthRulesAndConversion)
{
    const QByteArray text = "MFG:A;MDL:B;";  // 12 bytes
    // Announced lengths of 0, 1 or 2 give the "(null)" placeholder, and so do replies too short to
    // hold a length, but those log nothing. The second read uses a buffer one larger than the
    // first length, 8 + 1 = 9, so a second length of 9 already counts as too long and the text
    // stays at 8 − 2 = 6 bytes. A shorter second length of 7 keeps 7 − 2 = 5 bytes, "MFG:A". Bytes
    // that are not valid text become '*'.
    const ReplyCase cases[] = {
        {"announced length 2", {ok(withLength(2, {}))}, QStringLiteral("(null)"), {found(2)}},
        {"announced length 1", {ok(withLength(1, {}))}, QStringLiteral("(null)"), {found(1)}},
        {"announced length 0", {ok(withLength(0, text))}, QStringLiteral("(null)"), {found(0)}},
        {"no length bytes", {ok(QByteArray())}, QStringLiteral("(null)"), {}},
        {"one length byte", {ok(QByteArray(1, '\x20'))}, QStringLiteral("(null)"), {}},
        {"second reply without a length", {ok(withLength(14, text)), ok(QByteArray(1, '\0'))}, std::nullopt,
         {found(14)}},
        {"second length exceeds the first",
         {ok(withLength(8, "MFG:A;")), ok(withLength(100, "MFG:A;MDL:B;CMD:X;"))},
         QStringLiteral("MFG:A;"),
         {found(8), kDebug + QStringLiteral("Device ID longer (100) than fixed sized buffer (9)\n")}},
        {"second length one more than the first",
         {ok(withLength(8, "MFG:A;")), ok(withLength(9, "MFG:A;MDL"))},
         QStringLiteral("MFG:A;"),
         {found(8), kDebug + QStringLiteral("Device ID longer (9) than fixed sized buffer (9)\n")}},
        {"second length shorter", {ok(withLength(14, text)), ok(withLength(7, text))}, QStringLiteral("MFG:A"),
         {found(14)}},
        {"second length below 2", {ok(withLength(14, text)), ok(withLength(1, text))}, QStringLiteral(""),
         {found(14)}},
        {"fewer bytes than announced", {ok(withLength(200, text))}, QString::fromLatin1(text), {found(200)}},
        {"largest length", {ok(withLength(0xFFFF, QByteArray(0xFFFD, 'x')))}, QString(0xFFFD, QLatin1Char('x')),
         {found(0xFFFF)}},
        {"NUL ends the text", {ok(withLength(14, QByteArray("MFG:A;\0MDL:B;", 13)))}, QStringLiteral("MFG:A;"),
         {found(14)}},
        {"format directives stay text", {ok(withLength(10, "%s%n%x%%"))}, QStringLiteral("%s%n%x%%"), {found(10)}},
        {"UTF-8", {ok(withLength(9, "MFG:\xC3\x84;"))}, QString::fromUtf8("MFG:\xC3\x84;"), {found(9)}},
        {"invalid UTF-8 is legalized",
         {ok(withLength(7, "AB\x01" "C\xFF"))},
         QStringLiteral("AB*C*"),
         {found(7), kDebug2 + QStringLiteral("CFStringCreateWithFormat returned NULL. Now attempting to legalize "
                                            "non-ASCII chars ...\n")}},
        {"truncated UTF-8 sequence is legalized",
         {ok(withLength(7, "MDL:\xC3"))},
         QStringLiteral("MDL:*"),
         {found(7), kDebug2 + QStringLiteral("CFStringCreateWithFormat returned NULL. Now attempting to legalize "
                                            "non-ASCII chars ...\n")}},
    };
    // Each row gets a fresh fake and a fresh log capture, so no requests or lines carry over
    // between rows.
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbInterface fake;
        fake.setDeviceIDReplies(c.replies);
        LogCapture log(LogCapture::Quiet);
        // The ID starts as "stale" to show that readDeviceId overwrites it in every case, even
        // with a null string.
        QString id = QStringLiteral("stale");
        EXPECT_EQ(readDeviceId(&fake, &id), kIOReturnSuccess);
        // A null QString maps to nullopt so that a null result and an empty one stay distinct.
        EXPECT_EQ(id.isNull() ? std::nullopt : std::optional<QString>(id), c.expected);
        EXPECT_EQ(log.lines(), c.log);
    }
}

namespace {

// One failure row: the identity call made to fail, the replies, the code expected back and the log
// lines.
struct FailureCase {
    const char *name;
    const char *failingCall;  // identity call, or nullptr
    std::vector<FakeReply> replies;
    IOReturn expected;
    QStringList log;
};

}  // namespace

TEST(GetDeviceID, FailuresReturnTheirCodeWithoutText)
{
    // Only the configuration-value failure logs at DEBUG; the other two identity failures log
    // ERROR. Request failures add no line of their own, so the second-request row shows only the
    // first reply's length line.
    const FailureCase cases[] = {
        {"configuration value", "configurationValue", {}, kIOReturnNoDevice,
         {kDebug + QStringLiteral("GetConfigurationValue() returned kIOReturnNoDevice [e00002c0]\n")}},
        {"interface number", "interfaceNumber", {}, kIOReturnNoDevice,
         {QStringLiteral("ERROR: GetInterfaceNumber() returned kIOReturnNoDevice [e00002c0]\n")}},
        {"alternate setting", "alternateSetting", {}, kIOReturnNoDevice,
         {QStringLiteral("ERROR: GetAlternateSetting() returned kIOReturnNoDevice [e00002c0]\n")}},
        {"first request", nullptr, {FakeReply{kIOUSBPipeStalled, {}, std::nullopt}}, kIOUSBPipeStalled, {}},
        {"second request", nullptr, {ok(withLength(10, "MFG:A;MD")), FakeReply{kIOReturnTimeout, {}, std::nullopt}},
         kIOReturnTimeout, {found(10)}},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbInterface fake;
        if (c.failingCall)
            fake.failing[QLatin1String(c.failingCall)] = kIOReturnNoDevice;
        fake.setDeviceIDReplies(c.replies);
        LogCapture log(LogCapture::Quiet);
        QString id = QStringLiteral("stale");
        EXPECT_EQ(readDeviceId(&fake, &id), c.expected);
        // On every failure the output is nulled rather than left as "stale".
        EXPECT_TRUE(id.isNull());
        EXPECT_EQ(log.lines(), c.log);
    }

    FakeUsbInterface fake;
    LogCapture log(LogCapture::Quiet);
    QString id = QStringLiteral("stale");
    // With a null interface the output is still nulled; with a null output nothing is logged and
    // no request is sent.
    EXPECT_EQ(readDeviceId(nullptr, &id), kIOReturnBadArgument);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(readDeviceId(&fake, nullptr), kIOReturnBadArgument);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(fake.requests.empty());
}

// Replies of any length and content, including lengths that disagree with the bytes sent and a backend
// that overstates the bytes done: always a result, never a text longer than what arrived.
TEST(GetDeviceID, ArbitraryRepliesAreBounded)
{
    // A fixed seed makes the 2000 rounds repeatable.
    QRandomGenerator random(0x4B58);
    LogCapture log(LogCapture::Quiet);
    for (int round = 0; round < 2000; ++round) {
        // Sizes usually stay under 64, but every tenth round allows up to 69999, beyond what the
        // 16-bit length field can announce.
        const auto size = qsizetype(random.bounded(0, round % 10 == 0 ? 70000 : 64));
        QByteArray first(size, '\0');
        for (char &byte : first)
            byte = char(random.bounded(256));
        // Every third round the copy gets a new first byte, the high byte of its length, so the
        // two announced lengths disagree.
        QByteArray second = first;
        if (round % 3 == 0 && second.size() >= 2)
            second[0] = char(random.bounded(256));
        FakeReply secondReply = ok(second);
        // Every seventh round the backend reports up to 99999 bytes done, whatever it actually
        // sent.
        if (round % 7 == 0)
            secondReply.reportedDone = random.bounded(0, 100000);

        FakeUsbInterface fake;
        fake.setDeviceIDReplies({ok(first), secondReply});
        QString id;
        ASSERT_EQ(readDeviceId(&fake, &id), kIOReturnSuccess) << round;
        // The placeholder and the internal-failure text do not come from reply bytes. Any other
        // text has at most as many characters as the reply had after its two length bytes.
        if (!id.isNull() && id != QLatin1String("(null)")
            && id != QLatin1String("Internal failure to create a device ID CFString")) {
            EXPECT_LE(id.size(), std::max<qsizetype>(0, size - 2)) << round;
        }
    }
}
