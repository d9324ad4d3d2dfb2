#pragma once

// Pictures of the application (model pictures, the application icon) are SVGs among the resources;
// the window and the alerts show them as pixmaps of the size they need.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace SvgPixmap {

// The SVG at the path rendered into a transparent pixmap of the size (kept in proportion, centred),
// for the given device pixel ratio; a null pixmap when the path is empty or the file is no valid SVG.
// Main thread only; results are cached.
QPixmap render(const QString &path, const QSize &size, qreal devicePixelRatio = 1.0);

}  // namespace SvgPixmap
