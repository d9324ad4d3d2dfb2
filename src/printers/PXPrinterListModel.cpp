/*
 * Presents the shared printer objects as rows of a five-column table for Qt views, with extra
 * roles that hand out the printer object, its picture path and its keyUSBdevice. appendPrinter,
 * removePrinterAt and removeAll wrap each change of m_printers in the matching begin/end notices
 * and take m_mutex only around the list edit itself, so printers() and printerAt() always see a
 * whole list. Each appended printer's propertyChanged signal goes to printerPropertyChanged, which
 * maps the property name to a column and emits dataChanged for that cell or the whole row. Removal
 * cuts the connection again.
 */
#include "printers/PXPrinterListModel.h"

#include "printers/PXUSBPrinterKVX.h"

#include <QMutexLocker>

PXPrinterListModel::PXPrinterListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

PXPrinterListModel::~PXPrinterListModel()
{
    // Cuts every connection from a held printer to this model; other owners of a shared_ptr may
    // keep the printer alive after the model is gone.
    for (const auto &printer : std::as_const(m_printers))
        disconnect(printer.get(), nullptr, this, nullptr);
}

int PXPrinterListModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: only the invisible root has rows.
    if (parent.isValid())
        return 0;
    QMutexLocker lock(&m_mutex);
    return int(m_printers.size());
}

int PXPrinterListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PXPrinterListModel::data(const QModelIndex &index, int role) const
{
    // printerAt returns null for any row out of range, which also covers an invalid index (row
    // -1).
    const std::shared_ptr<PXUSBPrinterKVX> printer = printerAt(index.row());
    if (!printer || index.column() < 0 || index.column() >= ColumnCount)
        return QVariant();
    switch (role) {
    case PrinterRole:
        // Only a raw pointer goes into the variant, so the list stays the owner and the pointer is
        // good only while the row holds its shared_ptr.
        return QVariant::fromValue(static_cast<PXUSBPrinterKVX *>(printer.get()));
    case ImagePathRole:
        return printer->imagePath();
    case KeyUSBdeviceRole:
        return printer->keyUSBdevice();
    // Tooltips show the same text as the cell.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        // The cell shows the picture name; views wanting the file use ImagePathRole.
        case ImageColumn: return printer->image();
        case ManufacturerColumn: return printer->manufacturer();
        case ModelColumn: return printer->model();
        case SerialNumberColumn: return printer->serialNumberUSB();
        case StatusColumn: return printer->status();
        }
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant PXPrinterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ImageColumn: return tr("Image");
    case ManufacturerColumn: return tr("Manufacturer");
    case ModelColumn: return tr("Model");
    case SerialNumberColumn: return tr("USB Serial Number");
    case StatusColumn: return tr("Status");
    }
    return QVariant();
}

QList<std::shared_ptr<PXUSBPrinterKVX>> PXPrinterListModel::printers() const
{
    QMutexLocker lock(&m_mutex);
    return m_printers;
}

std::shared_ptr<PXUSBPrinterKVX> PXPrinterListModel::printerAt(int row) const
{
    QMutexLocker lock(&m_mutex);
    if (row < 0 || row >= m_printers.size())
        return nullptr;
    return m_printers.at(row);
}

int PXPrinterListModel::rowOfPrinter(const PXUSBPrinterKVX *printer) const
{
    QMutexLocker lock(&m_mutex);
    for (int row = 0; row < m_printers.size(); ++row) {
        if (m_printers.at(row).get() == printer)
            return row;
    }
    return -1;
}

void PXPrinterListModel::appendPrinter(std::shared_ptr<PXUSBPrinterKVX> printer)
{
    if (!printer)
        return;
    const PXUSBPrinterKVX *raw = printer.get();
    // The lambda captures the raw pointer, not the shared_ptr, so the connection does not keep the
    // printer alive; the row is looked up again on each notice.
    connect(raw, &PXUSBPrinter::propertyChanged, this,
            [this, raw](const QString &propertyName) { printerPropertyChanged(raw, propertyName); });
    // The new row's number is the current count, so an empty model inserts row 0.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    {
        QMutexLocker lock(&m_mutex);
        // The mutex is held only for the edit, not across begin/end: views reacting to
        // endInsertRows call rowCount, which locks the same non-recursive mutex.
        m_printers.append(std::move(printer));
    }
    endInsertRows();
}

std::shared_ptr<PXUSBPrinterKVX> PXPrinterListModel::removePrinterAt(int row)
{
    // A row out of range gives null and leaves the model unchanged.
    if (row < 0 || row >= rowCount())
        return nullptr;
    beginRemoveRows(QModelIndex(), row, row);
    std::shared_ptr<PXUSBPrinterKVX> printer;
    {
        QMutexLocker lock(&m_mutex);
        printer = m_printers.takeAt(row);
    }
    endRemoveRows();
    // Disconnected only after the row is gone; the returned pointer may be the printer's last
    // reference.
    disconnect(printer.get(), nullptr, this, nullptr);
    return printer;
}

QList<std::shared_ptr<PXUSBPrinterKVX>> PXPrinterListModel::removeAll()
{
    QList<std::shared_ptr<PXUSBPrinterKVX>> removed;
    if (rowCount() == 0)
        return removed;
    // One reset instead of a removal per row; an empty model returns an empty list with no reset
    // notice.
    beginResetModel();
    {
        QMutexLocker lock(&m_mutex);
        // The swap leaves m_printers empty and hands the old list to the caller.
        removed.swap(m_printers);
    }
    endResetModel();
    for (const auto &printer : std::as_const(removed))
        disconnect(printer.get(), nullptr, this, nullptr);
    return removed;
}

void PXPrinterListModel::printerPropertyChanged(const PXUSBPrinterKVX *printer, const QString &propertyName)
{
    // A name with no column leaves -1, which refreshes the whole row below.
    int column = -1;
    if (propertyName == QLatin1String("image"))
        column = ImageColumn;
    else if (propertyName == QLatin1String("manufacturer"))
        column = ManufacturerColumn;
    else if (propertyName == QLatin1String("model"))
        column = ModelColumn;
    else if (propertyName == QLatin1String("serialNumberUSB"))
        column = SerialNumberColumn;
    else if (propertyName == QLatin1String("status"))
        column = StatusColumn;
    // A printer not in the list gives -1 and no update.
    const int row = rowOfPrinter(printer);
    if (row < 0)
        return;
    // Other properties may be shown by the window's detail views through the PrinterRole; refreshing
    // the whole row keeps those in step too.
    if (column < 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    else
        emit dataChanged(index(row, column), index(row, column));
}
