#pragma once

// Draws the status column of the printer table: the printer's USB status ("Available", "Busy", …)
// followed by what the printer last reported about itself ("Idle", "Ribbon End", …), so the list
// tells at a glance which printer needs a hand. A state that needs the user (media out, an error,
// firmware-update mode, the interface held by another application) also gets the theme's icon and
// a tint (StatusLookStyle); an idle printer is text only. The list refreshes a row on any announced
// change of its printer, so both parts stay current.

#include "printers/protocol/KvxStatusLook.h"

#include <QStyledItemDelegate>

class PrinterStatusDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PrinterStatusDelegate(int printerRole, QObject *parent = nullptr);

    // The text of the cell for a row of the list.
    QString displayText(const QModelIndex &index) const;
    // How the cell of a row is drawn.
    KvxStatusLook look(const QModelIndex &index) const;

    // The option a cell is painted with, for a view with that style option as its base.
    QStyleOptionViewItem paintOption(const QStyleOptionViewItem &base, const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_printerRole;
};
