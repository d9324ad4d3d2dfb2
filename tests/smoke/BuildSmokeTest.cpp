#include "support/Wait.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

// The test environment gives every test program its own preference and data directories.
TEST(TestEnvironment, IsolatesConfigAndData)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    EXPECT_TRUE(QDir(config).exists());
    EXPECT_NE(config, QDir::homePath() + QStringLiteral("/.config"));
}

TEST(TestEnvironment, WaitUntilRunsTheEventLoop)
{
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    EXPECT_TRUE(waitUntil([&] { return fired; }));
}
