/*
 * Builds the status cell by joining the row's display text with the status its printer last
 * reported, then gives a cell whose look is not Plain an icon and a tinted background.
 * initStyleOption fills the option that painting uses, and paintOption runs it on a copy of a
 * view's base option.
 */
#include "PrinterStatusDelegate.h"

#include "printers/protocol/KvxStatus.h"

#include "StatusLookStyle.h"

#include "printers/device/KvxPrinter.h"

PrinterStatusDelegate::PrinterStatusDelegate(int printerRole, QObject *parent)
    : QStyledItemDelegate(parent), m_printerRole(printerRole)
{
}

QString PrinterStatusDelegate::displayText(const QModelIndex &index) const
{
    QString text = index.data(Qt::DisplayRole).toString();
    // The printer comes from the role given at construction; without one, only the display text is
    // shown.
    const auto *printer = index.data(m_printerRole).value<KvxPrinter *>();
    const QString reported = printer ? displayStatusText(printer->printerStatus()) : QString();
    if (!reported.isEmpty())
        text = text.isEmpty() ? reported : text + QStringLiteral("  \u00b7  ") + reported;
    return text;
}

KvxStatusLook PrinterStatusDelegate::look(const QModelIndex &index) const
{
    return StatusLookStyle::lookOfPrinter(index.data(m_printerRole).value<KvxPrinter *>());
}

void PrinterStatusDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = displayText(index);
    const KvxStatusLook cellLook = look(index);
    // A Plain look keeps the base style, with no icon and no tint.
    if (cellLook == KvxStatusLook::Plain)
        return;
    option->icon = StatusLookStyle::icon(cellLook);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
    option->backgroundBrush = StatusLookStyle::background(cellLook, option->palette);
}

QStyleOptionViewItem PrinterStatusDelegate::paintOption(const QStyleOptionViewItem &base, const QModelIndex &index) const
{
    QStyleOptionViewItem option(base);
    initStyleOption(&option, index);
    return option;
}
