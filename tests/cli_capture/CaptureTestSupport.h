#pragma once

// What the capture tests share: the update they record and replay, how they compare its output, and
// reading and writing a file whole.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A whole update of the QX10, confirmed in advance.
inline const QStringList kQX10Update = {QStringLiteral("--models"), QStringLiteral("QX10"),
                                        QStringLiteral("update-firmware"), QStringLiteral("--yes")};

// What an update printed, without the progress lines (their elapsed times differ from run to run).
inline QString resultLines(const QString &out)
{
    QStringList kept;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('[')))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// A file's bytes, or none when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
