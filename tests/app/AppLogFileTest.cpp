// The window as a program keeps the whole diagnostic log in its file, as kvxctl does, and still
// shows it on stderr.

#include "support/Wait.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AppLogFile, TheWindowKeepsItsLogInTheFileItIsGiven)
{
    QTemporaryDir directory;
    const QString log = directory.filePath(QStringLiteral("window.log"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KVX_APP_PATH), {QStringLiteral("--simulate"), QStringLiteral("--log-file"), log});
    ASSERT_TRUE(process.waitForStarted(60000));

    const QString probe = QStringLiteral("] KVX Printer Utility: running probe on KVX QX30");
    QString stored;
    EXPECT_TRUE(waitUntil([&] {
        QFile file(log);
        stored = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        return stored.count(probe) == 2;
    }, std::chrono::seconds(60))) << stored.toStdString();
    // Every stored line names the application, whatever the program is called.
    for (const QString &line : stored.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(QLatin1String("] KVX Printer Utility: "))) << line.toStdString();

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_TRUE(process.readAllStandardError().contains("INFO: KVX Printer Utility: running probe on KVX QX30"));
}
