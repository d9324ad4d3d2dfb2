#pragma once

// The observable printer list: a table of the attached printers in arrival order, one row per printer
// object, with the columns the window shows. Rows refresh when a printer announces a change of a shown
// property. Used on the main thread only (like any Qt model); printers() may be read from any thread.

#include <QAbstractTableModel>
#include <QList>
#include <QMutex>

#include <memory>

class PXUSBPrinterKVX;

class PXPrinterListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ImageColumn, ManufacturerColumn, ModelColumn, SerialNumberColumn, StatusColumn, ColumnCount };
    enum Role {
        // The printer object of the row (PXUSBPrinterKVX *), valid while the row exists.
        PrinterRole = Qt::UserRole + 1,
        // The picture's resource path (a QString, empty when there is none), for the image column.
        ImagePathRole,
        // The printer's keyUSBdevice.
        KeyUSBdeviceRole,
    };

    explicit PXPrinterListModel(QObject *parent = nullptr);
    ~PXPrinterListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QList<std::shared_ptr<PXUSBPrinterKVX>> printers() const;
    std::shared_ptr<PXUSBPrinterKVX> printerAt(int row) const;
    int rowOfPrinter(const PXUSBPrinterKVX *printer) const;

    void appendPrinter(std::shared_ptr<PXUSBPrinterKVX> printer);
    // The removed printer (its last reference may be the one returned).
    std::shared_ptr<PXUSBPrinterKVX> removePrinterAt(int row);
    QList<std::shared_ptr<PXUSBPrinterKVX>> removeAll();

private:
    void printerPropertyChanged(const PXUSBPrinterKVX *printer, const QString &propertyName);

    mutable QMutex m_mutex;  // guards m_printers for readers on other threads; changes are main-thread only
    QList<std::shared_ptr<PXUSBPrinterKVX>> m_printers;
};
