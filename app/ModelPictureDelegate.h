#pragma once

// Draws the model picture column of the printer table: the SVG whose resource path the list gives
// under its image-path role, fitted into the cell.

#include <QStyledItemDelegate>

class ModelPictureDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ModelPictureDelegate(int imagePathRole, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kPictureSide = 40;

private:
    int m_imagePathRole;
};
