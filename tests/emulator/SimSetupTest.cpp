/*
 * Checks `SimSetup::parse`, which turns setup text into a list of `EmulatedPrinterSetup` values or
 * an error string. It accepts two forms: a short form of comma-separated printers, each a model
 * followed by colon-separated key=value pairs, and a JSON array of objects, which is needed when a
 * value contains ':' or ','. The tests cover the defaults, every key, timing presets and how
 * explicit keys override them, timelines of at= steps, the assignment of default locations,
 * limits, and error messages that name the printer and key at fault. A setup that fails to parse
 * has no printers.
 */
#include "emulator/SimSetup.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(SimSetup, DefaultSetupHasTwoDistinctQX30s)
{
    // The default setup is itself parsed setup text, so it is checked for validity like any other.
    const SimSetup setup = SimSetup::defaultSetup();
    ASSERT_TRUE(setup.isValid()) << setup.errorString().toStdString();
    ASSERT_EQ(setup.printers().size(), 2u);
    const auto &first = setup.printers().at(0);
    const auto &second = setup.printers().at(1);
    EXPECT_EQ(first.model, EmulatedModel::QX30);
    EXPECT_EQ(first.status, QStringLiteral("00000"));
    EXPECT_EQ(second.status, QStringLiteral("01200"));
    EXPECT_EQ(first.firmwareVersion, QStringLiteral("QX30_0100"));
    EXPECT_NE(first.serialNumber, second.serialNumber);
    EXPECT_NE(first.usbSerial, second.usbSerial);
    EXPECT_NE(first.locationId, second.locationId);
    EXPECT_EQ(first.interfaceSubClass, 1);
    EXPECT_FALSE(first.busy);
    ASSERT_TRUE(first.deviceId.has_value());
    // The device ID is optional and is present unless it is switched off.
    EXPECT_EQ(*first.deviceId, QByteArray("MFG:KVX;MDL:QX30;CMD:KVX;CLS:PRINTER;DES:KVX QX30;"));
    // Deterministic: parsing again gives the same values.
    EXPECT_EQ(SimSetup::defaultSetup().printers().at(1).serialNumber, second.serialNumber);
}

TEST(SimSetup, ShortFormSetsEveryKey)
{
    // Models are matched case-insensitively, so "qx-tm1" becomes `QXTM1`, and spaces around the
    // model and the commas are trimmed. "OTHER" maps to `EmulatedModel::Other`, `deviceid=none`
    // leaves no device ID, and `location` takes a 0x hex value.
    const SimSetup good = SimSetup::parse(QStringLiteral(
        " qx-tm1 : status=01000:fw=QX-TM1_0099:serial=S 1:lifetime=12345:ctver=CT1:ctsum=BEEF:iserial=1:"
        "usbserial=U1:deviceid=none:location=0x00A10000:busy=1:subclass=3:restart_ms=10 , OTHER"));
    ASSERT_TRUE(good.isValid()) << good.errorString().toStdString();
    ASSERT_EQ(good.printers().size(), 2u);
    const auto &tm1 = good.printers().at(0);
    EXPECT_EQ(tm1.model, EmulatedModel::QXTM1);
    EXPECT_EQ(tm1.status, QStringLiteral("01000"));
    EXPECT_EQ(tm1.firmwareVersion, QStringLiteral("QX-TM1_0099"));
    EXPECT_EQ(tm1.serialNumber, QStringLiteral("S 1"));
    EXPECT_EQ(tm1.lifetimeCounter, 12345u);
    EXPECT_EQ(tm1.colorTableVersion, QStringLiteral("CT1"));
    EXPECT_EQ(tm1.colorTableChecksum, QStringLiteral("BEEF"));
    EXPECT_TRUE(tm1.usbISerial);
    EXPECT_EQ(tm1.usbSerial, QStringLiteral("U1"));
    EXPECT_FALSE(tm1.deviceId.has_value());
    EXPECT_EQ(tm1.locationId, 0x00A10000u);
    EXPECT_TRUE(tm1.busy);
    EXPECT_EQ(tm1.interfaceSubClass, 3);
    EXPECT_EQ(tm1.restartTime, std::chrono::milliseconds(10));
    EXPECT_EQ(good.printers().at(1).model, EmulatedModel::Other);
}

TEST(SimSetup, JsonFormCarriesColonsAndCommas)
{
    // In the JSON form the device ID can hold ':' and ','. The lifetime is a number, iserial a
    // boolean, and the location is a string read as hex even without 0x.
    const SimSetup setup = SimSetup::parse(QStringLiteral(
        R"([{"model":"QX10","deviceid":"MFG:KVX;MDL:QX10;SERN:A,1;","lifetime":7,"iserial":true},)"
        R"( {"model":"QX20","location":"14200000"}])"));
    ASSERT_TRUE(setup.isValid()) << setup.errorString().toStdString();
    ASSERT_EQ(setup.printers().size(), 2u);
    EXPECT_EQ(*setup.printers().at(0).deviceId, QByteArray("MFG:KVX;MDL:QX10;SERN:A,1;"));
    EXPECT_EQ(setup.printers().at(0).lifetimeCounter, 7u);
    EXPECT_TRUE(setup.printers().at(0).usbISerial);
    EXPECT_EQ(setup.printers().at(1).locationId, 0x14200000u);
}

TEST(SimSetup, UpdateModeAndTimingKeysInBothForms)
{
    using std::chrono::milliseconds;
    struct Case {
        const char *text;
        bool updateMode;
        uint32_t rate;
        milliseconds flash;
        milliseconds restart;
    };
    // With no keys given, rate and flash time are 0 and restart time is 250 ms. The mode is
    // matched case-insensitively, "realistic" gives 20000 bytes a second, 3000 ms and 4000 ms, and
    // "fast" gives the same values as the defaults.
    const Case cases[] = {
        {"QX10", false, 0, milliseconds(0), milliseconds(250)},
        {"QX10:mode=update", true, 0, milliseconds(0), milliseconds(250)},
        {"QX10:mode=Normal", false, 0, milliseconds(0), milliseconds(250)},
        {"[{\"model\":\"QX10\",\"mode\":\"update\"}]", true, 0, milliseconds(0), milliseconds(250)},
        {"QX10:rate=20000:flash_ms=1500:restart_ms=700", false, 20000, milliseconds(1500), milliseconds(700)},
        {"[{\"model\":\"QX10\",\"rate\":5000,\"flash_ms\":0}]", false, 5000, milliseconds(0), milliseconds(250)},
        {"QX10:timing=realistic", false, 20000, milliseconds(3000), milliseconds(4000)},
        {"QX10:timing=fast", false, 0, milliseconds(0), milliseconds(250)},
        // Keys given with a preset win, whichever comes first.
        {"QX10:rate=1000:timing=realistic:restart_ms=50", false, 1000, milliseconds(3000), milliseconds(50)},
        {"[{\"model\":\"QX10\",\"timing\":\"realistic\",\"mode\":\"update\",\"flash_ms\":10}]", true, 20000,
         milliseconds(10), milliseconds(4000)},
    };
    // For example, "rate=1000:timing=realistic:restart_ms=50" keeps the explicit rate of 1000 and
    // restart time of 50 ms, and takes only the 3000 ms flash time from the preset.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const SimSetup setup = SimSetup::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(setup.isValid()) << setup.errorString().toStdString();
        const EmulatedPrinterSetup &printer = setup.printers().at(0);
        EXPECT_EQ(printer.startsInUpdateMode, c.updateMode);
        EXPECT_EQ(printer.transferRate, c.rate);
        EXPECT_EQ(printer.flashTime, c.flash);
        EXPECT_EQ(printer.restartTime, c.restart);
    }
}

TEST(SimSetup, TimelinesInBothForms)
{
    using std::chrono::milliseconds;
    // The null pointer and -1 sentinels stand for a key that the step leaves unchanged.
    struct Step {
        qint64 atMs;
        const char *status;  // nullptr: unchanged
        qint64 lifetime;     // -1: unchanged
        int busy;            // -1: unchanged
    };
    struct Case {
        const char *text;
        const char *startStatus;
        std::vector<Step> steps;
    };
    // Keys before the first at= set the starting values, and each at= opens a step whose time in
    // seconds becomes milliseconds: at=3 becomes 3000. The JSON form also accepts "12" as a string
    // and busy given as 0.
    const std::vector<Step> demo{{3000, "01200", 1001, -1}, {8000, nullptr, -1, 1}, {12000, nullptr, -1, 0}};
    // Times take at most three decimals: 0.3 becomes 300, .5 becomes 500 and 2.125 becomes 2125.
    // Equal times are allowed, keys are matched case-insensitively ("AT", "Status"), 86400 seconds
    // is accepted, and an empty timeline is valid.
    const Case cases[] = {
        {"QX10:status=00000:at=3:status=01200:lifetime=1001:at=8:busy=1:at=12:busy=0", "00000", demo},
        {R"([{"model":"QX10","status":"00000","timeline":[{"at":3,"status":"01200","lifetime":1001},)"
         R"({"at":8,"busy":true},{"at":"12","busy":0}]}])",
         "00000", demo},
        // Fractions, zero, the same time twice, and a key again in each later block.
        {"QX10:status=01200:at=0:busy=1:at=0.3:status=00000:at=0.3:status=01200:at=.5:lifetime=7:at=2.125:busy=0",
         "01200",
         {{0, nullptr, -1, 1}, {300, "00000", -1, -1}, {300, "01200", -1, -1}, {500, nullptr, 7, -1}, {2125, nullptr, -1, 0}}},
        {"QX10:AT=86400:Status=00001", "00000", {{86400000, "00001", -1, -1}}},
        {R"([{"model":"QX10","timeline":[{"at":0.3,"status":"01200"},{"at":86400,"busy":false}]}])", "00000",
         {{300, "01200", -1, -1}, {86400000, nullptr, -1, 0}}},
        {R"([{"model":"QX10","timeline":[]}])", "00000", {}},
        {"QX10:status=01000", "01000", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const SimSetup setup = SimSetup::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(setup.isValid()) << setup.errorString().toStdString();
        const EmulatedPrinterSetup &printer = setup.printers().at(0);
        EXPECT_EQ(printer.status, QString::fromLatin1(c.startStatus));
        ASSERT_EQ(printer.timeline.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const EmulatedPrinterStep &step = printer.timeline[i];
            const Step &expected = c.steps[i];
            EXPECT_EQ(step.at, milliseconds(expected.atMs));
            // An unchanged key must be absent from the step, not present with a default value.
            EXPECT_EQ(step.status, expected.status ? std::optional(QString::fromLatin1(expected.status)) : std::nullopt);
            EXPECT_EQ(step.lifetimeCounter,
                      expected.lifetime >= 0 ? std::optional(uint32_t(expected.lifetime)) : std::nullopt);
            EXPECT_EQ(step.busy, expected.busy >= 0 ? std::optional(expected.busy == 1) : std::nullopt);
        }
    }
    // The other printers of a setup have their own timelines, or none.
    const SimSetup two = SimSetup::parse(QStringLiteral("QX10:at=1:status=01200,QX30"));
    ASSERT_TRUE(two.isValid()) << two.errorString().toStdString();
    // Each printer's keys after at= belong only to that printer, so the QX30 after the comma has
    // no steps.
    EXPECT_EQ(two.printers().at(0).timeline.size(), 1u);
    EXPECT_TRUE(two.printers().at(1).timeline.empty());
}

TEST(SimSetup, DefaultLocationsAvoidExplicitOnes)
{
    // The second printer asks for the first default location; the first printer moves on.
    const SimSetup setup = SimSetup::parse(QStringLiteral("QX30,QX10:location=14100000"));
    ASSERT_TRUE(setup.isValid()) << setup.errorString().toStdString();
    // An explicit location is kept as given, and the printer without one gets a different default.
    EXPECT_EQ(setup.printers().at(1).locationId, 0x14100000u);
    EXPECT_NE(setup.printers().at(0).locationId, 0x14100000u);
}

TEST(SimSetup, BadSetupsNameTheBadPart)
{
    struct Case {
        const char *text;
        const char *expected;  // a part of the error message
    };
    // Printers are numbered from 1, and the model follows in parentheses once it is known. The
    // cases also mark limits: lifetime 100000000, location 0 or nine hex digits, subclass 256,
    // restart_ms or flash_ms 600001 and rate 1000000001 are all refused. A JSON object that is not
    // inside an array is read as the short form.
    const Case cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"QX31", "printer 1: unknown model \"QX31\""},
        {"QX30,,QX10", "printer 2: no model given"},
        {"QX30,QX10:colour=red", "printer 2 (QX10): unknown key \"colour\""},
        {"QX30:status", "printer 1 (QX30): \"status\" is not key=value"},
        {"QX30:=1", "is not key=value"},
        {"QX30:deviceid=MFG:X;", "\"X;\" is not key=value (a value with ':' or ',' needs the JSON form)"},
        {"QX30:lifetime=abc", "bad value \"abc\" for lifetime"},
        {"QX30:lifetime=100000000", "bad value \"100000000\" for lifetime"},
        {"QX30:lifetime=-1", "for lifetime"},
        {"QX30:iserial=yes", "bad value \"yes\" for iserial: expected 0 or 1"},
        {"QX30:busy=2", "for busy"},
        {"QX30:location=xyz", "for location"},
        {"QX30:location=0", "for location"},
        {"QX30:location=123456789", "for location"},
        {"QX30:subclass=256", "for subclass"},
        {"QX30:restart_ms=600001", "for restart_ms"},
        {"QX10:mode=loader", "bad value \"loader\" for mode: expected \"normal\" or \"update\""},
        {"QX10:mode=", "for mode"},
        {"QX10:rate=fast", "bad value \"fast\" for rate: expected bytes per second"},
        {"QX10:rate=-5", "for rate"},
        {"QX10:rate=1000000001", "for rate"},
        {"QX10:flash_ms=2.5", "for flash_ms"},
        {"QX10:flash_ms=600001", "for flash_ms"},
        {"QX10:timing=slow", "bad value \"slow\" for timing: expected \"fast\" or \"realistic\""},
        {"QX10:timing=fast:timing=realistic", "key timing given twice"},
        {"[{\"model\":\"QX10\",\"rate\":-1}]", "the value of \"rate\" must be"},
        {"[{\"model\":\"QX10\",\"mode\":true}]", "for mode"},
        {"QX30:status=", "for status"},
        {"QX30:fw=\x01", "for fw"},
        {"QX30:status=1:status=2", "key status given twice"},
        {"QX30:location=14100000,QX10:location=0x14100000", "printer 2 (QX10): location 14100000 is already taken"},
        {"[", "not valid JSON"},
        {"[1]", "printer 1: expected a JSON object"},
        {"[{\"status\":\"0\"}]", "printer 1: \"model\" must be given"},
        {"[{\"model\":\"QX30\",\"fw\":[1]}]", "the value of \"fw\" must be"},
        {"[{\"model\":\"QX30\",\"lifetime\":1.5}]", "the value of \"lifetime\" must be"},
        {"[{\"model\":\"QX30\",\"Serial\":\"a\",\"serial\":\"b\"}]", "given twice"},
        {"[{\"model\":\"QX30\",\"usbserial\":\"\"}]", "for usbserial"},
        {"{\"model\":\"QX30\"}", "unknown model"},  // not an array: read as the short form
        // Timelines.
        {"QX10:at=3:status=1:at=2:status=2", "printer 1 (QX10): at=2 comes before the at=3 given earlier"},
        {"QX10:at=1:fw=X", "printer 1 (QX10): fw cannot follow at= (only status, lifetime and busy change over time)"},
        {"QX10:at=1:status=1:timing=fast", "timing cannot follow at="},
        {"QX10:at=1:location=14100000", "location cannot follow at="},
        {"QX10:at=1:colour=red", "unknown key \"colour\""},
        {"QX10:at=1:status=1:status=2", "printer 1 (QX10): key status given twice in at=1"},
        {"QX10:at=0.5:busy=1:at=1:busy=0:busy=1", "key busy given twice in at=1"},
        {"QX10:status=1:status=2:at=1:status=3", "printer 1 (QX10): key status given twice"},
        {"QX10:at=abc:status=1", "printer 1 (QX10): bad value \"abc\" for at: expected seconds"},
        {"QX10:at=-1:status=1", "for at"},
        {"QX10:at=1e3:status=1", "for at"},
        {"QX10:at=1.:status=1", "for at"},
        {"QX10:at=1.2345:status=1", "for at"},
        {"QX10:at=86400.001:status=1", "for at"},
        {"QX10:at=:status=1", "for at"},
        {"QX10:at=1:lifetime=abc", "bad value \"abc\" for lifetime in at=1: expected a decimal number"},
        {"QX10:at=1:busy=2", "for busy in at=1"},
        {"QX10:at=1:status=", "for status in at=1"},
        {"QX10:at=1", "printer 1 (QX10): at=1 changes nothing"},
        {"QX10:at=0.25:at=2:status=1", "at=0.25 changes nothing"},
        {"QX30,QX10:at=1:status=1:at=1", "printer 2 (QX10): at=1 changes nothing"},
        {"[{\"model\":\"QX10\",\"at\":3}]", "printer 1 (QX10): \"at\" belongs in a step of \"timeline\""},
        {"[{\"model\":\"QX10\",\"timeline\":{\"at\":3}}]", "\"timeline\" must be an array of steps"},
        {"[{\"model\":\"QX10\",\"timeline\":[3]}]", "timeline step 1 must be a JSON object"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"status\":\"1\"}]}]", "timeline step 1 needs \"at\""},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":2,\"status\":\"1\"},{\"at\":1,\"status\":\"2\"}]}]",
         "at=1 comes before the at=2 given earlier"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":1,\"fw\":\"X\"}]}]",
         "fw cannot be in a timeline step (only status, lifetime and busy change over time)"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":0.0001,\"status\":\"1\"}]}]",
         "bad value 0.0001 for at in timeline step 1"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":-1,\"status\":\"1\"}]}]", "for at in timeline step 1"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":\"x\",\"status\":\"1\"}]}]", "bad value \"x\" for at"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":1}]}]", "timeline step 1 (at 1) changes nothing"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":1,\"status\":\"1\",\"Status\":\"2\"}]}]",
         "key status given twice in timeline step 1"},
        {"[{\"model\":\"QX10\",\"timeline\":[{\"at\":1,\"lifetime\":1.5}]}]",
         "the value of \"lifetime\" in timeline step 1 must be"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const SimSetup setup = SimSetup::parse(QString::fromUtf8(c.text));
        // A failed parse keeps no partial list of printers.
        EXPECT_FALSE(setup.isValid());
        EXPECT_TRUE(setup.printers().empty());
        EXPECT_TRUE(setup.errorString().contains(QString::fromUtf8(c.expected)))
            << setup.errorString().toStdString();
    }
}

TEST(SimSetup, OutsideTextInMessagesIsBounded)
{
    // A 5000-character unknown model with an escape sequence appended: the message must stay under
    // 200 characters and drop the escape character.
    const QString longName = QString(5000, QLatin1Char('Q'));
    const SimSetup setup = SimSetup::parse(longName + QStringLiteral("\x1b[31m"));
    ASSERT_FALSE(setup.isValid());
    EXPECT_LT(setup.errorString().size(), 200);
    EXPECT_FALSE(setup.errorString().contains(QChar(0x1b)));
}

TEST(SimSetup, TooManyPrintersIsAnError)
{
    QStringList printers;
    // The loop builds one printer more than `kMaxPrinters`, which must be refused.
    for (int i = 0; i <= SimSetup::kMaxPrinters; ++i)
        printers << QStringLiteral("QX30");
    const SimSetup setup = SimSetup::parse(printers.join(QLatin1Char(',')));
    EXPECT_FALSE(setup.isValid());
    EXPECT_TRUE(setup.errorString().contains(QStringLiteral("at most 64")));

    QString steps = QStringLiteral("QX10");
    // Exactly `kMaxTimelineSteps` steps are accepted and one more is refused; every step is at=1
    // and sets busy, so each step changes something.
    for (int i = 0; i < SimSetup::kMaxTimelineSteps; ++i)
        steps += QStringLiteral(":at=1:busy=%1").arg(i % 2);
    EXPECT_TRUE(SimSetup::parse(steps).isValid());
    const SimSetup tooLong = SimSetup::parse(steps + QStringLiteral(":at=1:busy=1"));
    EXPECT_FALSE(tooLong.isValid());
    EXPECT_TRUE(tooLong.errorString().contains(QStringLiteral("more than 1000 timeline steps")))
        << tooLong.errorString().toStdString();
}
