#pragma once

// Draws the status column of the printer table: the printer's USB status ("Available", "Busy", …)
// followed by what the printer last reported about itself ("Idle", "Ribbon End", …), so the list
// tells at a glance which printer needs a hand. The list refreshes a row on any announced change of
// its printer, so both parts stay current.

#include <QStyledItemDelegate>

class StatusDelegate;

class PrinterStatusDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PrinterStatusDelegate(int printerRole, QObject *parent = nullptr);

    // The text of the cell for a row of the list.
    QString displayText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_printerRole;
};
