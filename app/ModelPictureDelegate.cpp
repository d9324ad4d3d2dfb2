/*
 * Paints the picture column in two layers. First the style draws the cell's background and
 * selection with text and icon stripped. Then the SVG path read from the image-path role is
 * rendered at the device's pixel ratio and centred in the cell. sizeHint reserves the picture side
 * plus padding whatever the cell holds.
 */
#include "ModelPictureDelegate.h"

#include "SvgPixmap.h"

#include <QApplication>
#include <QPainter>

ModelPictureDelegate::ModelPictureDelegate(int imagePathRole, QObject *parent)
    : QStyledItemDelegate(parent), m_imagePathRole(imagePathRole)
{
}

void ModelPictureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell's background and selection as any other cell, without its text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QString path = index.data(m_imagePathRole).toString();
    // The side is capped at kPictureSide and shrinks to leave 2 pixels on each side in small
    // cells; a 30-pixel-high row gives 26. An empty path, or a side of zero or less, leaves only
    // the background.
    const int side = qMin(kPictureSide, qMin(option.rect.width(), option.rect.height()) - 4);
    if (path.isEmpty() || side <= 0)
        return;
    // Rendering at the device pixel ratio keeps the picture sharp on high-density screens; a
    // painter without a device uses 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap picture = SvgPixmap::render(path, QSize(side, side), ratio);
    if (picture.isNull())
        return;
    const QRect target(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    painter->drawPixmap(target, picture);
}

QSize ModelPictureDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(kPictureSide + 12, kPictureSide + 6);
}
