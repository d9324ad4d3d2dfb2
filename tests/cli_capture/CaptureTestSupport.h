#pragma once

// What the capture tests share: the update they record and replay, and how they compare its output.

#include <QString>
#include <QStringList>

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
