// kvxctl update-firmware run in process on an emulated QX10 with the demo package.

#include "support/KvxctlInProcess.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(KvxctlUpdateFirmware, CompletesThroughBothRestarts)
{
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 1: entering update mode"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 2: uploading firmware"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stage 3: updating color tables"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Firmware update was successful!\n"
                                                "Firmware version updated from QX10_0100 to QX10_0130\n")))
        << run.out.toStdString();
}

TEST(KvxctlUpdateFirmware, CorruptPackageFailsWithTheFileCorruptionTexts)
{
    QTemporaryDir dir;
    const QDir demo(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
    for (const QString &name : demo.entryList({QStringLiteral("*.cwd")}, QDir::Files))
        QFile::copy(demo.filePath(name), dir.filePath(name));
    QFile image(dir.filePath(QStringLiteral("QX10_0130.fw")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("S0 not an S-record image\r\n");
    image.close();
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10:fw=QX10_0100"), QStringLiteral("--models"),
                                  QStringLiteral("QX10"), QStringLiteral("--firmware-dir=") + dir.path(),
                                  QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("-- File corruption --\n\nThere is a problem with the firmware files.\n"
                                                "Contact customer support.\n")))
        << "out: " << run.out.toStdString() << "\nerr: " << run.err.toStdString();
}

TEST(KvxctlUpdateFirmware, WithoutTerminalOrYesSendsNothing)
{
    const KvxctlRun run = kvxctl({QStringLiteral("--simulate=QX10"), QStringLiteral("--models"), QStringLiteral("QX10"),
                                  QStringLiteral("update-firmware")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("needs --yes"))) << run.err.toStdString();
}
