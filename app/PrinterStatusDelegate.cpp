#include "PrinterStatusDelegate.h"

#include "printers/PXUSBPrinterKVX.h"

PrinterStatusDelegate::PrinterStatusDelegate(int printerRole, QObject *parent)
    : QStyledItemDelegate(parent), m_printerRole(printerRole)
{
}

QString PrinterStatusDelegate::displayText(const QModelIndex &index) const
{
    QString text = index.data(Qt::DisplayRole).toString();
    const auto *printer = index.data(m_printerRole).value<PXUSBPrinterKVX *>();
    const QString reported = printer ? printer->printerStatus() : QString();
    if (!reported.isEmpty())
        text = text.isEmpty() ? reported : text + QStringLiteral("  \u00b7  ") + reported;
    return text;
}

void PrinterStatusDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = displayText(index);
}
