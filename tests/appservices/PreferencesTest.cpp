/*
 * Tests the preferences store: defaults for absent keys, round trips of booleans and strings, and
 * the difference between an empty string and a null one. The store is checked to write to an INI
 * file under XDG_CONFIG_HOME as soon as a value is set, where a separate QSettings reader sees it.
 * Four threads writing and reading at once must each leave all of their values in place.
 */
#include "platform/app/Preferences.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The INI file the store is expected to use, under the test's XDG_CONFIG_HOME.
QString preferencesFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/KVX/KVX Printer Utility.conf");
}

}  // namespace

TEST(Preferences, RoundTripBooleansAndStrings)
{
    // The second argument is the default; when it is left out, an absent key reads as false.
    EXPECT_FALSE(Preferences::boolForKey(QStringLiteral("test.absentBool")));
    EXPECT_TRUE(Preferences::boolForKey(QStringLiteral("test.absentBool"), true));
    // An absent string key reads as null, not merely as empty.
    EXPECT_TRUE(Preferences::stringForKey(QStringLiteral("test.absentString")).isNull());

    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), true);
    EXPECT_TRUE(Preferences::boolForKey(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert")));
    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), false);
    // The default passed here is true, so a false result shows that the stored false was read
    // rather than the default returned.
    EXPECT_FALSE(Preferences::boolForKey(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), true));

    Preferences::setString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.2 (ß)"));
    EXPECT_EQ(Preferences::stringForKey(QStringLiteral("CFBundleShortVersionString")), QStringLiteral("1.2 (ß)"));

    // An empty text is a value; no text removes the key.
    Preferences::setString(QStringLiteral("test.text"), QStringLiteral(""));
    const QString empty = Preferences::stringForKey(QStringLiteral("test.text"));
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    Preferences::setString(QStringLiteral("test.text"), QString());
    EXPECT_TRUE(Preferences::stringForKey(QStringLiteral("test.text")).isNull());
}

TEST(Preferences, AreStoredInTheTestsOwnConfigDirectory)
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(configHome.isEmpty());
    // Canonical paths are compared so that a symlink cannot hide the fact that the test would be
    // writing to the user's real ~/.config.
    ASSERT_NE(QDir(configHome).canonicalPath(), QDir(QDir::homePath() + QStringLiteral("/.config")).canonicalPath());

    Preferences::setString(QStringLiteral("test.where"), QStringLiteral("isolated"));
    ASSERT_TRUE(QFile::exists(preferencesFile()));
    // Written through at once: another reader of the file sees the value.
    QSettings file(preferencesFile(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("test.where")).toString(), QStringLiteral("isolated"));
}

TEST(Preferences, ConcurrentWritersAndReadersKeepEveryValue)
{
    constexpr int kThreads = 4;
    constexpr int kKeys = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int k = 0; k < kKeys; ++k) {
                // Keys and values differ for each thread and index: t = 2, k = 3 gives key
                // "test.concurrent.2.3" with value "203".
                const QString key = QStringLiteral("test.concurrent.%1.%2").arg(t).arg(k);
                Preferences::setString(key, QString::number(t * 100 + k));
                Preferences::setBool(key + QStringLiteral(".flag"), k % 2 == 0);
                (void)Preferences::stringForKey(QStringLiteral("test.concurrent.0.0"));
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            const QString key = QStringLiteral("test.concurrent.%1.%2").arg(t).arg(k);
            EXPECT_EQ(Preferences::stringForKey(key), QString::number(t * 100 + k));
            // The default passed is the opposite of the expected flag, so a lost write fails: for
            // k = 1 the expected value is false and the default is true.
            EXPECT_EQ(Preferences::boolForKey(key + QStringLiteral(".flag"), k % 2 != 0), k % 2 == 0);
        }
    }
}
