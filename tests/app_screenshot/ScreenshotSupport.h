#pragma once

// What the screenshot tests share: where the pictures go, and a rough check that one shows more
// than a blank or single-colour window.

#include <QImage>
#include <QSet>
#include <QString>
#include <QtGlobal>

// Distinct colours on a coarse grid of the image.
inline int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

inline QString artifactsDirectory()
{
    const QString configured = qEnvironmentVariable("KVX_ARTIFACTS_DIR");
    return configured.isEmpty() ? QStringLiteral(KVX_BINARY_DIR "/artifacts") : configured;
}
