/*
 * Maps a printer status look to a theme icon, an accent colour, a tinted background and a
 * translated phrase. The accent is the average colour read from the look's own icon. That colour
 * is computed once per look and kept in a function-local cache. accent falls back to the palette's
 * highlight when the icon has no colour of its own, and always for UpdateMode. background blends
 * the palette's base colour towards that accent. lookOfPrinter combines the printer's reported
 * status and its USB status through moreUrgentLook.
 */
#include "StatusLookStyle.h"

#include "printers/device/KvxPrinter.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QStyle>

namespace StatusLookStyle {

namespace {

// Moves each channel in a straight line from one colour to the other: amount 0 gives from, 1 gives
// to. For example, red 0.2 towards 1.0 at 0.25 gives 0.2 + 0.8 × 0.25 = 0.4. Neither input's alpha
// is carried over: fromRgbF makes the result opaque.
QColor blend(const QColor &from, const QColor &to, qreal amount)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount);
}

// The average of the clearly coloured pixels of an icon: the yellow of a warning sign, the red of
// an error sign. Invalid when the icon has no colour of its own (a monochrome theme).
QColor dominantColour(const QIcon &icon)
{
    // Rendered at 32×32, which makes 1024 pixels to weigh, and converted to ARGB32 so that each
    // pixel's alpha can be tested.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // Skips pixels that are mostly transparent (alpha under 200 of 255), greyish
            // (saturation under 0.45) or dark (value under 0.35). Without this, the margin,
            // outlines and shading would pull the average towards grey.
            if (pixel.alpha() < 200 || pixel.hsvSaturationF() < 0.45 || pixel.valueF() < 0.35)
                continue;
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++count;
        }
    }
    // Fewer than 8 coloured pixels counts as no colour at all. The result is an invalid colour,
    // which accent replaces with the palette's highlight.
    if (count < 8)
        return QColor();
    return QColor::fromRgbF(float(red / count), float(green / count), float(blue / count));
}

}  // namespace

// Each look takes the theme's icon by name; the style's standard message icon is used where the
// theme has none.
QIcon icon(KvxStatusLook look)
{
    QStyle *style = QApplication::style();
    switch (look) {
    case KvxStatusLook::Plain: return QIcon();
    case KvxStatusLook::Attention:
        return QIcon::fromTheme(QStringLiteral("dialog-warning"), style->standardIcon(QStyle::SP_MessageBoxWarning));
    case KvxStatusLook::Error:
        return QIcon::fromTheme(QStringLiteral("dialog-error"), style->standardIcon(QStyle::SP_MessageBoxCritical));
    case KvxStatusLook::UpdateMode:
        return QIcon::fromTheme(QStringLiteral("system-software-update"),
                                style->standardIcon(QStyle::SP_MessageBoxInformation));
    }
    // Reached only for a value that is none of the enumerators.
    return QIcon();
}

QColor accent(KvxStatusLook look, const QPalette &palette)
{
    if (look == KvxStatusLook::Plain)
        return QColor();
    // UpdateMode never reads its icon: it always takes the highlight colour.
    if (look != KvxStatusLook::UpdateMode) {
        // Reading an icon's pixels is not for every paint: once per look and run.
        static QHash<int, QColor> colourByLook;
        auto cached = colourByLook.constFind(int(look));
        if (cached == colourByLook.constEnd())
            cached = colourByLook.insert(int(look), dominantColour(icon(look)));
        const QColor fromIcon = *cached;
        if (fromIcon.isValid())
            return fromIcon;
    }
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor background(KvxStatusLook look, const QPalette &palette)
{
    const QColor colour = accent(look, palette);
    if (!colour.isValid())
        return QColor();
    // A quarter of the way from the base colour towards the accent. For example, a base red of 1.0
    // and an accent red of 0.8 give a red of 0.95.
    return blend(palette.color(QPalette::Active, QPalette::Base), colour, 0.25);
}

QString description(KvxStatusLook look)
{
    switch (look) {
    case KvxStatusLook::Plain: return QString();
    case KvxStatusLook::Attention: return QApplication::translate("StatusLookStyle", "This printer needs attention.");
    case KvxStatusLook::Error: return QApplication::translate("StatusLookStyle", "This printer reports an error.");
    case KvxStatusLook::UpdateMode:
        return QApplication::translate("StatusLookStyle", "This printer is in its firmware-update mode.");
    }
    return QString();
}

KvxStatusLook lookOfPrinter(const KvxPrinter *printer)
{
    if (!printer)
        return KvxStatusLook::Plain;
    // A null printer is Plain. Otherwise the result is the more urgent of the two looks.
    return moreUrgentLook(lookForStatus(printer->reportedStatus()), lookForInterfaceStatus(printer->usbStatus()));
}

}  // namespace StatusLookStyle
