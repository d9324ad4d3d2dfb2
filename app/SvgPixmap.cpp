/*
 * Renders an SVG file into a transparent pixmap of a logical size at a device pixel ratio. The
 * picture keeps its proportions and is centred. Results are kept in the global QPixmapCache under
 * a key built from the size, the ratio and the path.
 */
#include "SvgPixmap.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>


namespace SvgPixmap {

QPixmap render(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return QPixmap();
    // A ratio of 0 or less is treated as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The path goes last, outside the placeholders: a "%2" in it must stay as it is.
    const QString cacheKey =
        QStringLiteral("kvx-svg:%1x%2@%3:").arg(size.width()).arg(size.height()).arg(ratio) + path;
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap))
        return pixmap;

    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    // Physical pixels, for example 32×32 at a ratio of 1.5 gives 48×48.
    const QSize pixelSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
    pixmap = QPixmap(pixelSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QSizeF picture = renderer.defaultSize();
        // An SVG with no default size fills the whole pixmap.
        if (picture.isEmpty())
            picture = pixelSize;
        const QSizeF fitted = picture.scaled(pixelSize, Qt::KeepAspectRatio);
        const QRectF target((pixelSize.width() - fitted.width()) / 2.0, (pixelSize.height() - fitted.height()) / 2.0,
                            fitted.width(), fitted.height());
        renderer.render(&painter, target);
    }
    // Lets painters draw the pixmap at its logical size.
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

}  // namespace SvgPixmap
