/*
 * Drives parseAppOptions through a table of argument lists and checks either the parsed fields or
 * a fragment of the usage error. It then checks --log-file, the help and version flags, and the
 * usage text that appUsage builds. Each row is parsed on its own, so nothing carries over between
 * rows.
 */
#include "AppOptions.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments, whether parsing must succeed, and the fields expected on
// success. errorContains is read only when ok is false, and only as a substring of the error.
struct OptionsCase {
    QStringList arguments;
    bool ok;
    bool simulate;
    QString simSetup;
    QString simTracePath;
    QStringList models;
    QString firmwareDirectory;
    QString errorContains;
};

}  // namespace

TEST(AppOptions, ParsesThePrinterOptionsLikeKvxctl)
{
    // The rows show the defaults. A bare --simulate fills simSetup with kWindowDemoSetup and
    // models with QX10 and QX30, while an explicit --models or --simulate=SETUP replaces that
    // default and leaves the other field empty. --sim-trace is accepted before or after --simulate
    // but not without it, and "QX10, QX30" comes back as two trimmed names.
    const QList<OptionsCase> cases = {
        {{}, true, false, {}, {}, {}, {}, {}},
        // The window's demo: a printer an update can be shown on, and the models to list it.
        {{"--simulate"}, true, true, kWindowDemoSetup, {}, {"QX10", "QX30"}, {}, {}},
        {{"--simulate", "--models", "QX30"}, true, true, {}, {}, {"QX30"}, {}, {}},
        {{"--simulate=QX10,QX30:status=01200"}, true, true, "QX10,QX30:status=01200", {}, {}, {}, {}},
        {{"--simulate=[{\"model\":\"QX30\",\"serial\":\"a:b\"}]"}, true, true, "[{\"model\":\"QX30\",\"serial\":\"a:b\"}]", {}, {}, {}, {}},
        {{"--simulate", "--sim-trace", "/tmp/t.jsonl"}, true, true, kWindowDemoSetup, "/tmp/t.jsonl", {"QX10", "QX30"}, {}, {}},
        {{"--sim-trace=/tmp/t.jsonl", "--simulate"}, true, true, kWindowDemoSetup, "/tmp/t.jsonl", {"QX10", "QX30"}, {}, {}},
        {{"--models", "QX10, QX30"}, true, false, {}, {}, {"QX10", "QX30"}, {}, {}},
        {{"--models=QX30"}, true, false, {}, {}, {"QX30"}, {}, {}},
        {{"--firmware-dir", "/opt/fw"}, true, false, {}, {}, {}, "/opt/fw", {}},
        {{"--firmware-dir=/opt/fw", "--simulate"}, true, true, kWindowDemoSetup, {}, {"QX10", "QX30"}, "/opt/fw", {}},
        // Usage errors.
        {{"--sim-trace", "/tmp/t.jsonl"}, false, false, {}, {}, {}, {}, "--sim-trace needs --simulate"},
        {{"--models"}, false, false, {}, {}, {}, {}, "--models needs a value"},
        {{"--models", ","}, false, false, {}, {}, {}, {}, "at least one model"},
        {{"--firmware-dir="}, false, false, {}, {}, {}, {}, "needs a directory"},
        {{"--bogus"}, false, false, {}, {}, {}, {}, "unknown option --bogus"},
        {{"--simulate", "list"}, false, false, {}, {}, {}, {}, "unexpected argument \"list\""},
        {{"--help=yes"}, false, false, {}, {}, {}, {}, "unknown option"},
        {{"--simulate=QX10:mode=loader"}, false, false, {}, {}, {}, {}, "bad printer setup: printer 1 (QX10): bad value"},
    };
    for (const OptionsCase &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QString error;
        const std::optional<AppOptions> options = parseAppOptions(c.arguments, &error);
        // An ASSERT returns from the whole test, so the rows after a row with the wrong outcome
        // are not checked.
        ASSERT_EQ(options.has_value(), c.ok) << error.toStdString();
        if (!c.ok) {
            // Rows expected to fail skip the field checks. The error only has to contain the
            // fragment, so it can carry more detail, such as the printer number in the setup
            // error.
            EXPECT_TRUE(error.contains(c.errorContains)) << error.toStdString();
            continue;
        }
        EXPECT_EQ(options->simulate, c.simulate);
        EXPECT_EQ(options->simSetup, c.simSetup);
        EXPECT_EQ(options->simTracePath, c.simTracePath);
        EXPECT_EQ(options->models, c.models);
        EXPECT_EQ(options->firmwareDirectory, c.firmwareDirectory);
    }

    // The log's place, taken as kvxctl takes it.
    QString error;
    // The path is taken from the next argument, and an empty value after the equals sign is
    // refused with its own message.
    EXPECT_EQ(parseAppOptions({"--log-file", "/tmp/w.log"}, &error)->logFilePath, QStringLiteral("/tmp/w.log"));
    EXPECT_FALSE(parseAppOptions({"--log-file="}, &error).has_value());
    EXPECT_TRUE(error.contains(QLatin1String("--log-file needs a file name"))) << error.toStdString();
}

TEST(AppOptions, HelpAndVersion)
{
    // Help is not a failure: it parses to options with the help flag set, here with no error
    // string asked for.
    const std::optional<AppOptions> help = parseAppOptions({"-h"}, nullptr);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    const std::optional<AppOptions> version = parseAppOptions({"--version"}, nullptr);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->version);
    const QString usage = appUsage(QStringLiteral("kvx-printer-utility"));
    for (const char *option : {"--simulate[=SETUP]", "--sim-trace FILE", "--models LIST", "--firmware-dir DIR"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    // It names the default the window runs.
    EXPECT_TRUE(usage.contains(QLatin1String(kWindowDemoSetup))) << usage.toStdString();
}
