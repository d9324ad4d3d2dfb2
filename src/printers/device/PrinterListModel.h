#pragma once

// The observable printer list: a table of the attached printers in arrival order, one row per printer
// object, with the columns the window shows. Rows refresh when a printer announces a change of a shown
// property. Used on the main thread only (like any Qt model); printers() may be read from any thread.
//
// A printer restarting during its firmware update leaves the bus, and its object goes; its row stays,
// held for the printer object made after the restart. A held row keeps the printer's picture, maker,
// model and USB serial number and reads "Restarting — update stage 2 of 3" (the update's own stage)
// until that object arrives under the same keyUSBdevice and takes the row over, or the update ends
// without it and the row goes. While the printer is listed, its status column shows the update's stage
// as the update's panel does. A listed printer whose update was interrupted (an earlier run's journal,
// or found in its update mode) reads "Update interrupted" in its status column.

#include "printers/device/PrinterField.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>

#include <memory>

class KvxUpdateOperation;
class KvxUpdateOperations;
class KvxPrinter;
struct KvxUpdateProgress;

class PrinterListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The printer's own serial number comes before the status: it is what tells two printers of one
    // model apart (most report no USB serial number) and what the desktop notices name.
    enum Column {
        ImageColumn,
        ManufacturerColumn,
        ModelColumn,
        PrinterSerialNumberColumn,
        StatusColumn,
        FirmwareColumn,
        SerialNumberColumn,  // the USB serial number
        ColumnCount
    };
    enum Role {
        // The printer object of the row (KvxPrinter *), valid while the row exists; null while the
        // row is held for a restarting printer.
        PrinterRole = Qt::UserRole + 1,
        // The picture's resource path (a QString, empty when there is none), for the image column.
        ImagePathRole,
        // The printer's keyUSBdevice.
        KeyUSBdeviceRole,
        // Whether the row is held for a printer restarting during its update (bool).
        HeldForUpdateRole,
        // Whether the row's printer shows an interrupted update (bool).
        UpdateInterruptedRole,
    };

    explicit PrinterListModel(QObject *parent = nullptr);
    ~PrinterListModel() override;

    // The updates whose restarts hold rows, and whose journal marks interrupted ones. Set once.
    void followUpdates(KvxUpdateOperations *updates);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The printer objects listed, in arrival order (held rows have none and are left out).
    QList<std::shared_ptr<KvxPrinter>> printers() const;
    // The printer of a row, or null (no such row, or a held one).
    std::shared_ptr<KvxPrinter> printerAt(int row) const;
    int rowOfPrinter(const KvxPrinter *printer) const;
    // The row held for a restarting printer with that keyUSBdevice, or -1.
    int heldRowOf(const QString &keyUSBdevice) const;
    bool isHeld(int row) const;

    // Appends the printer, or gives it the row held for it.
    void appendPrinter(std::shared_ptr<KvxPrinter> printer);
    // Takes the printer out of its row (a model row) and returns it (its last reference may be the one
    // returned). While its update runs, the row stays, held for the printer's return.
    std::shared_ptr<KvxPrinter> removePrinterAt(int row);
    QList<std::shared_ptr<KvxPrinter>> removeAll();

    // The printer as a screen reader says it, with its state: "QX10, serial number QX10-000003:
    // Available, Ribbon End". Every cell of the row carries it as its description.
    static QString accessibleSummary(const KvxPrinter &printer);
    // The status cell's words: the interface's and the printer's own status ("Available, Ribbon End").
    static QString spokenStatus(const KvxPrinter &printer);

    // The status text of a held row.
    static QString restartingText(int step, int stepCount);
    static QString interruptedText();
    // The status of a listed printer while its update runs: the update's stage ("Waiting for the
    // restart — update stage 2 of 3").
    static QString updatingText(const QString &stageName, int step, int stepCount);

signals:
    // A held row got its printer object back (the row stayed, so no rows were inserted).
    void rowPrinterReturned(int row);

private:
    struct Row {
        std::shared_ptr<KvxPrinter> printer;  // null while held
        QString key;                               // keyUSBdevice
        // What a held row shows of the printer that left.
        QString image, imagePath, manufacturer, model, serialNumberUSB, printerSerialNumber, firmwareVersion;
        int step = 1;
        int stepCount = 3;
        QString updateStage;  // the stage of the update running on the row's printer; empty: none
        bool interrupted = false;
    };

    // What a screen reader says of a row held for a restarting printer.
    static QString heldSummary(const Row &row);
    void onPrinterChanged(const KvxPrinter *printer, PrinterField field);
    void watchOperation(KvxUpdateOperation *operation);
    void operationProgressed(const QString &key, const KvxUpdateProgress &progress);
    void operationEnded(const QString &key);
    bool updateRunsFor(const QString &key) const;
    void refreshInterrupted(int row);
    void connectPrinter(const KvxPrinter *printer);

    mutable QMutex m_mutex;  // guards m_rows for readers on other threads; changes are main-thread only
    QList<Row> m_rows;
    QPointer<KvxUpdateOperations> m_updates;
    QSet<const KvxUpdateOperation *> m_watched;  // operations whose signals are connected
};
