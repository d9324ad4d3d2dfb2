/*
 * Keeps a table of printers in which each row either holds a live KvxPrinter or is held while that
 * printer restarts during an update. A held row has a null printer and shows a snapshot of the
 * printer's values and the update's step. appendPrinter, removePrinterAt and removeAll change the
 * rows. followUpdates connects the model to KvxUpdateOperations, so progress, update ends and
 * interrupted updates reach the status column. m_mutex guards m_rows: each change is made under
 * the lock, and model signals are emitted after it is released.
 */
#include "printers/device/PrinterListModel.h"

#include "diagnostics/LogLine.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterName.h"
#include "printers/protocol/KvxStatus.h"

#include <QMutexLocker>

PrinterListModel::PrinterListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

PrinterListModel::~PrinterListModel()
{
    // Only live printers are connected, so held rows need no disconnect.
    for (const Row &row : std::as_const(m_rows)) {
        if (row.printer)
            disconnect(row.printer.get(), nullptr, this, nullptr);
    }
}

void PrinterListModel::followUpdates(KvxUpdateOperations *updates)
{
    // Follows one source only: a null source or a second call is ignored.
    if (!updates || m_updates)
        return;
    m_updates = updates;
    connect(updates, &KvxUpdateOperations::operationStarted, this, &PrinterListModel::watchOperation);
    // Operations already running are watched at once; operationStarted covers those that start
    // later.
    for (const auto &operation : updates->runningOperations())
        watchOperation(operation.get());
}

void PrinterListModel::watchOperation(KvxUpdateOperation *operation)
{
    // m_watched keeps an operation from being connected twice, for example once from
    // runningOperations and again from operationStarted.
    if (!operation || m_watched.contains(operation))
        return;
    m_watched.insert(operation);
    connect(operation, &QObject::destroyed, this, [this, operation] { m_watched.remove(operation); });
    // The handlers capture the key by value and look rows up by it, so they act on whichever rows
    // carry that key when the signal arrives.
    const QString key = operation->key();
    // Progress and the end arrive on the main thread, in order.
    connect(operation, &KvxUpdateOperation::progressChanged, this,
            [this, key](const KvxUpdateProgress &progress) { operationProgressed(key, progress); });
    connect(operation, &KvxUpdateOperation::finished, this, [this, key] { operationEnded(key); });
    // A resumed update is no longer an interrupted one.
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows.at(row).key == key)
            refreshInterrupted(row);
    }
}

void PrinterListModel::operationProgressed(const QString &key, const KvxUpdateProgress &progress)
{
    // The row's status follows the update's own stage, which moves on before the printer's status
    // text does (the image has gone while the printer still reads "Uploading firmware").
    const bool ended = progress.stage == KvxUpdateStage::Succeeded || progress.stage == KvxUpdateStage::Failed;
    for (int row = 0; row < rowCount(); ++row) {
        {
            QMutexLocker lock(&m_mutex);
            Row &shown = m_rows[row];
            if (shown.key != key)
                continue;
            const QString stage = ended ? QString() : KvxUpdateOperation::stageName(progress.stage);
            // An unchanged step, count and stage emit nothing. Several rows with the same key are
            // each updated.
            if (shown.step == progress.step && shown.stepCount == progress.stepCount && shown.updateStage == stage)
                continue;
            shown.step = progress.step;
            shown.stepCount = progress.stepCount;
            shown.updateStage = stage;
        }
        // Emitted after the lock is released, since views call data(), which takes the same
        // non-recursive mutex.
        emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
    }
}

void PrinterListModel::operationEnded(const QString &key)
{
    // Only a held row, one without a printer, matches here; live rows with the key are handled by
    // the loop below.
    const int held = heldRowOf(key);
    if (held >= 0) {
        // The update ended while the printer was away (it did not come back in time): nothing is
        // left to show in its place.
        logLine(LogLevel::Info, QStringLiteral("the update of ") + key
                                    + QStringLiteral(" ended while its printer was away; its row goes"));
        beginRemoveRows(QModelIndex(), held, held);
        {
            QMutexLocker lock(&m_mutex);
            m_rows.removeAt(held);
        }
        endRemoveRows();
    }
    // The loop runs after any removal, so row numbers already reflect the removed held row.
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows.at(row).key != key)
            continue;
        {
            QMutexLocker lock(&m_mutex);
            m_rows[row].updateStage.clear();
        }
        emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
        // Asks again whether an interrupted update is reported for the printer, now that this one
        // has ended.
        refreshInterrupted(row);
    }
}

bool PrinterListModel::updateRunsFor(const QString &key) const
{
    if (!m_updates || key.isEmpty())
        return false;
    const std::shared_ptr<KvxUpdateOperation> operation = m_updates->operationForKey(key);
    // A finished operation counts as not running, even if isRunning still reads true.
    return operation && operation->isRunning() && !operation->isFinished();
}

void PrinterListModel::refreshInterrupted(int row)
{
    // Defaults to false, so held rows (printerAt gives null) and printers without a reported
    // status are never marked interrupted.
    bool interrupted = false;
    const std::shared_ptr<KvxPrinter> printer = printerAt(row);
    // Only a printer whose probe told its status can say whether it waits in its update mode.
    if (printer && m_updates && !printer->printerStatus().isNull())
        interrupted = m_updates->interruptedUpdate(*printer).has_value();
    {
        QMutexLocker lock(&m_mutex);
        // row must be a valid index, because m_rows[row] is not bounds-checked.
        if (m_rows[row].interrupted == interrupted)
            return;
        m_rows[row].interrupted = interrupted;
    }
    emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
}

QString PrinterListModel::spokenStatus(const KvxPrinter &printer)
{
    const QString usb = UsbPrinter::displayUsbStatus(printer.usbStatus());
    const QString reported = displayStatusText(printer.printerStatus());
    // If the USB status reads "A" and the report "B", the result is "A, B". When either is empty
    // the other stands alone; both empty give an empty string.
    if (reported.isEmpty())
        return usb;
    if (usb.isEmpty())
        return reported;
    //: how a screen reader says a printer's state: %1 its USB status, %2 what the printer reports
    return tr("%1, %2").arg(usb, reported);
}

QString PrinterListModel::accessibleSummary(const KvxPrinter &printer)
{
    //: a printer's row as a screen reader says it: %1 the printer ("QX10, serial number QX10-000003"),
    //: %2 its state
    return tr("%1: %2").arg(printerName(&printer), spokenStatus(printer));
}

QString PrinterListModel::heldSummary(const Row &row)
{
    // A held row is named by the printer's own serial number, or by the USB serial when that was
    // empty.
    const QString name = printerNameFrom(row.model, row.printerSerialNumber.isEmpty() ? row.serialNumberUSB : row.printerSerialNumber);
    return tr("%1: %2").arg(name, restartingText(row.step, row.stepCount));
}

QString PrinterListModel::restartingText(int step, int stepCount)
{
    // Step 2 of 5 gives "Restarting — update stage 2 of 5".
    return tr("Restarting \u2014 update stage %1 of %2").arg(step).arg(stepCount);
}

QString PrinterListModel::interruptedText()
{
    return tr("Update interrupted");
}

QString PrinterListModel::updatingText(const QString &stageName, int step, int stepCount)
{
    QString stage = stageName;
    // Only the first character is raised, so stage "writing" at step 3 of 4 reads "Writing —
    // update stage 3 of 4".
    if (!stage.isEmpty())
        stage[0] = stage.at(0).toUpper();
    return tr("%1 \u2014 update stage %2 of %3").arg(stage).arg(step).arg(stepCount);
}

int PrinterListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Locks for itself; callers in this file call it without holding m_mutex, which is not
    // recursive.
    QMutexLocker lock(&m_mutex);
    return int(m_rows.size());
}

int PrinterListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PrinterListModel::data(const QModelIndex &index, int role) const
{
    if (index.column() < 0 || index.column() >= ColumnCount)
        return QVariant();
    // The row is copied under the lock, so the rest, including updateRunsFor and the nested data()
    // call, runs unlocked.
    Row row;
    {
        QMutexLocker lock(&m_mutex);
        if (index.row() < 0 || index.row() >= m_rows.size())
            return QVariant();
        row = m_rows.at(index.row());
    }
    KvxPrinter *printer = row.printer.get();
    switch (role) {
    case PrinterRole:
        // Null for a held row.
        return QVariant::fromValue(printer);
    case ImagePathRole:
        return printer ? printer->imagePath() : row.imagePath;
    case KeyUSBdeviceRole:
        return row.key;
    case HeldForUpdateRole:
        // True exactly for held rows.
        return printer == nullptr;
    case UpdateInterruptedRole:
        return row.interrupted;
    case Qt::AccessibleTextRole:
        // The picture column (where the keyboard lands on a row) is read out as the whole row; the
        // status as the words of both statuses; the others as their text.
        if (index.column() == ImageColumn)
            return printer ? accessibleSummary(*printer)
                           : heldSummary(row);
        // Both statuses are spoken only when the cell shows the USB status. An interrupted or
        // running update is read out as its display text instead.
        if (index.column() == StatusColumn && printer && !row.interrupted
            && (row.updateStage.isEmpty() || !updateRunsFor(row.key)))
            return spokenStatus(*printer);
        return data(index, Qt::DisplayRole);
    case Qt::AccessibleDescriptionRole:
        // Whichever cell the keyboard is on, the printer and its state are told.
        return printer ? accessibleSummary(*printer) : heldSummary(row);
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case ImageColumn: return printer ? printer->image() : row.image;
        case ManufacturerColumn: return printer ? printer->manufacturer() : row.manufacturer;
        case ModelColumn: return printer ? printer->model() : row.model;
        case SerialNumberColumn: return printer ? printer->serialNumberUSB() : row.serialNumberUSB;
        case PrinterSerialNumberColumn: return printer ? printer->printerSerialNumber() : row.printerSerialNumber;
        case FirmwareColumn: return printer ? printer->firmwareVersion() : row.firmwareVersion;
        case StatusColumn:
            // A held row always reads as restarting; its tool tip adds the advice to keep the
            // printer connected and on.
            if (!printer) {
                const QString text = restartingText(row.step, row.stepCount);
                return role == Qt::DisplayRole
                    ? text
                    : text + tr(". Keep the printer connected and switched on: it comes back by itself.");
            }
            if (row.interrupted)
                return interruptedText();
            // A stored stage shows only while its operation still runs, so a stale stage falls
            // through to the USB status.
            if (!row.updateStage.isEmpty() && updateRunsFor(row.key))
                return updatingText(row.updateStage, row.step, row.stepCount);
            return UsbPrinter::displayUsbStatus(printer->usbStatus());
        }
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant PrinterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and all other roles get no value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ImageColumn: return tr("Image");
    case ManufacturerColumn: return tr("Manufacturer");
    case ModelColumn: return tr("Model");
    case SerialNumberColumn: return tr("USB Serial Number");
    //: the column of the serial number the printer itself reports
    case PrinterSerialNumberColumn: return tr("Serial Number");
    //: the column of the printer's firmware version
    case FirmwareColumn: return tr("Firmware");
    case StatusColumn: return tr("Status");
    }
    return QVariant();
}

QList<std::shared_ptr<KvxPrinter>> PrinterListModel::printers() const
{
    // Held rows are left out, so the list holds only live printers.
    QList<std::shared_ptr<KvxPrinter>> printers;
    QMutexLocker lock(&m_mutex);
    for (const Row &row : m_rows) {
        if (row.printer)
            printers.append(row.printer);
    }
    return printers;
}

std::shared_ptr<KvxPrinter> PrinterListModel::printerAt(int row) const
{
    QMutexLocker lock(&m_mutex);
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return m_rows.at(row).printer;
}

int PrinterListModel::rowOfPrinter(const KvxPrinter *printer) const
{
    if (!printer)
        return -1;
    QMutexLocker lock(&m_mutex);
    for (int row = 0; row < m_rows.size(); ++row) {
        // Matched by address; held rows have a null printer and cannot match, since a null
        // argument returns -1 above.
        if (m_rows.at(row).printer.get() == printer)
            return row;
    }
    return -1;
}

int PrinterListModel::heldRowOf(const QString &keyUSBdevice) const
{
    QMutexLocker lock(&m_mutex);
    for (int row = 0; row < m_rows.size(); ++row) {
        // Live rows with the same key are skipped, and only the first held row with it is found.
        if (!m_rows.at(row).printer && m_rows.at(row).key == keyUSBdevice)
            return row;
    }
    return -1;
}

bool PrinterListModel::isHeld(int row) const
{
    QMutexLocker lock(&m_mutex);
    return row >= 0 && row < m_rows.size() && !m_rows.at(row).printer;
}

void PrinterListModel::connectPrinter(const KvxPrinter *printer)
{
    // The handler keeps the raw pointer. removePrinterAt, removeAll and the destructor disconnect
    // it, so no change arrives after a printer leaves the model.
    connect(printer, &UsbPrinter::changed, this,
            [this, printer](PrinterField field) { onPrinterChanged(printer, field); });
}

void PrinterListModel::appendPrinter(std::shared_ptr<KvxPrinter> printer)
{
    if (!printer)
        return;
    // Connected before the held-row check, so the printer's changes arrive on both paths below.
    connectPrinter(printer.get());
    const QString key = printer->keyUSBdevice();
    const int held = heldRowOf(key);
    if (held >= 0) {
        // Back from its restart: the printer takes its row over, where the user last saw it.
        {
            QMutexLocker lock(&m_mutex);
            // The row keeps its key and snapshot values, but data() reads from the printer again
            // once it is set.
            m_rows[held].printer = std::move(printer);
            m_rows[held].interrupted = false;
        }
        emit dataChanged(index(held, 0), index(held, ColumnCount - 1));
        // Emitted after dataChanged, with the index of the row the printer took over.
        emit rowPrinterReturned(held);
        return;
    }
    Row row;
    row.printer = std::move(printer);
    row.key = key;
    // New printers go to the end. refreshInterrupted runs only after insertion, because it needs
    // the row to exist.
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    {
        QMutexLocker lock(&m_mutex);
        m_rows.append(std::move(row));
    }
    endInsertRows();
    refreshInterrupted(at);
}

std::shared_ptr<KvxPrinter> PrinterListModel::removePrinterAt(int row)
{
    const std::shared_ptr<KvxPrinter> printer = printerAt(row);
    // Held rows and out-of-range indices return null and change nothing.
    if (!printer)
        return nullptr;
    // Disconnected first, on both paths, so no change signal reaches the row while it is held or
    // after it is gone.
    disconnect(printer.get(), nullptr, this, nullptr);
    if (updateRunsFor(printer->keyUSBdevice())) {
        // The printer restarts for its update: keep its row, showing what it was, until it is back.
        const std::shared_ptr<KvxUpdateOperation> operation = m_updates->operationForKey(printer->keyUSBdevice());
        const KvxUpdateProgress progress = operation->progress();
        {
            QMutexLocker lock(&m_mutex);
            Row &held = m_rows[row];
            held.image = printer->image();
            held.imagePath = printer->imagePath();
            held.manufacturer = printer->manufacturer();
            held.model = printer->model();
            held.serialNumberUSB = printer->serialNumberUSB();
            held.printerSerialNumber = printer->printerSerialNumber();
            held.firmwareVersion = printer->firmwareVersion();
            held.step = progress.step;
            held.stepCount = progress.stepCount;
            held.interrupted = false;
            // Resetting the pointer is what makes the row held; the caller still gets the printer
            // back.
            held.printer.reset();
        }
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return printer;
    }
    beginRemoveRows(QModelIndex(), row, row);
    {
        QMutexLocker lock(&m_mutex);
        m_rows.removeAt(row);
    }
    endRemoveRows();
    return printer;
}

QList<std::shared_ptr<KvxPrinter>> PrinterListModel::removeAll()
{
    QList<std::shared_ptr<KvxPrinter>> removed;
    if (rowCount() == 0)
        return removed;
    beginResetModel();
    // The rows are swapped out between beginResetModel and endResetModel, so views never see a
    // half-emptied list.
    QList<Row> rows;
    {
        QMutexLocker lock(&m_mutex);
        rows.swap(m_rows);
    }
    endResetModel();
    for (const Row &row : std::as_const(rows)) {
        // Held rows are dropped without being returned, since they hold no printer.
        if (!row.printer)
            continue;
        disconnect(row.printer.get(), nullptr, this, nullptr);
        removed.append(row.printer);
    }
    return removed;
}

void PrinterListModel::onPrinterChanged(const KvxPrinter *printer, PrinterField field)
{
    int column = -1;
    // The model, the serial numbers and the statuses are also in every cell's spoken summary: their
    // changes refresh the whole row (below).
    switch (field) {
    case PrinterField::Image: column = ImageColumn; break;
    case PrinterField::Manufacturer: column = ManufacturerColumn; break;
    case PrinterField::FirmwareVersion: column = FirmwareColumn; break;
    default: break;
    }
    // A printer no longer in the model, such as one already removed, is ignored.
    const int row = rowOfPrinter(printer);
    if (row < 0)
        return;
    // The printer's own report tells whether it waits in its update mode.
    if (field == PrinterField::PrinterStatus)
        refreshInterrupted(row);
    // Other properties may be shown by the window's detail views through the PrinterRole; refreshing
    // the whole row keeps those in step too.
    if (column < 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    else
        emit dataChanged(index(row, column), index(row, column));
}
