/*
 * Answers the application's launch and quit, and acts as delegate for the printer table on the
 * registry's behalf. Quit and registry destruction both go through prepareForTermination, whose
 * flag lets the registry shut down only once. setTableView gives the registry getter and setter
 * closures for the selected row and watches the selection and model signals. Selection notices
 * that arrive while rows are being removed or the model is resetting are held back and replayed
 * once the change ends. Each handled notice puts the selection back on row 0.
 */
#include "AppDelegate.h"

#include "diagnostics/LogLine.h"
#include "platform/app/Preferences.h"
#include "printers/device/PrinterRegistry.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

AppDelegate::AppDelegate(PrinterRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry) {}

QWidget *AppDelegate::window() const
{
    return m_window.data();
}

void AppDelegate::setWindow(QWidget *window)
{
    m_window = window;
}

void AppDelegate::attachToApplication(QApplication *application)
{
    if (!application)
        return;
    application->setQuitOnLastWindowClosed(quitsAfterLastWindowClosed(application));
    // The reply from onQuitRequested is discarded here; the call is made for its teardown.
    connect(application, &QCoreApplication::aboutToQuit, this,
            [this, application] { onQuitRequested(application); });
}

void AppDelegate::onLaunched()
{
    recordVersionPreference();
}

void AppDelegate::recordVersionPreference()
{
    // The version is read from the application object, so nothing is written when there is none.
    if (!QCoreApplication::instance())
        return;
    const QString version = QCoreApplication::applicationVersion();
    Preferences::setLastVersion(version.isEmpty() ? kUnknownVersion : version);
}

AppDelegate::TerminateReply AppDelegate::onQuitRequested(QCoreApplication *)
{
    logLine(LogLevel::Debug2, QStringLiteral("inside -[PXPrinters applicationShouldTerminate:]"));
    prepareForTermination();
    return TerminateNow;
}

bool AppDelegate::quitsAfterLastWindowClosed(const QObject *application) const
{
    return application && application == QCoreApplication::instance();
}

void AppDelegate::prepareForTermination()
{
    logLine(LogLevel::Debug2, QStringLiteral("inside -[PXPrinters prepareForTermination]"));
    // Both the quit path and onRegistryAboutToBeDestroyed reach this point. The flag keeps
    // shutdown to one call.
    if (m_registryTornDown)
        return;
    m_registryTornDown = true;
    // m_registry is a QPointer, so a registry that has already been destroyed is skipped.
    if (m_registry)
        m_registry->shutdown();
}

void AppDelegate::onRegistryAboutToBeDestroyed()
{
    prepareForTermination();
    logLine(LogLevel::Debug, QStringLiteral("about to call [super dealloc] in -[PXPrinters dealloc]"));
}

// ---- the table ----

void AppDelegate::setTableView(QTableView *tableView)
{
    // Connections to a previous view's model and selection are dropped first, so they cannot call
    // in after a switch. The change counter and pending flag belonged to that model, so they are
    // reset too.
    for (const QMetaObject::Connection &connection : std::as_const(m_tableConnections))
        disconnect(connection);
    m_tableConnections.clear();
    m_modelChanges = 0;
    m_selectionNoticePending = false;
    m_tableView = tableView;
    if (!m_registry)
        return;
    if (!tableView) {
        m_registry->setTableView({});
        return;
    }

    // The closures capture a guarded pointer. If the view is destroyed, the registry then reads -1
    // and its row setting does nothing.
    QPointer<QTableView> view(tableView);
    m_registry->setTableView(PrinterTableView{
        [view] { return view ? selectedRow(view) : -1; },
        [view](int row) {
            if (view)
                selectRow(view, row);
        },
    });

    QItemSelectionModel *selection = tableView->selectionModel();
    QAbstractItemModel *model = tableView->model();
    if (selection) {
        m_tableConnections << connect(selection, &QItemSelectionModel::selectionChanged, this,
                                      [this, view] { onTableSelectionChanged(view.data()); });
    }
    if (model) {
        m_tableConnections << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &AppDelegate::onModelAboutToChange)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, &AppDelegate::onModelChanged)
                           << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &AppDelegate::onModelAboutToChange)
                           << connect(model, &QAbstractItemModel::modelReset, this, &AppDelegate::onModelChanged);
    }
}

void AppDelegate::onModelAboutToChange()
{
    // Each rowsAboutToBeRemoved or modelAboutToBeReset raises the count; the matching completion
    // signal lowers it, so nested changes are counted.
    ++m_modelChanges;
}

void AppDelegate::onModelChanged()
{
    // The count never goes below zero, even if a completion arrives without a matching start.
    if (m_modelChanges > 0)
        --m_modelChanges;
    // Only when the last open change finishes is the held notice replayed, once, on the current
    // view.
    if (m_modelChanges == 0 && m_selectionNoticePending) {
        m_selectionNoticePending = false;
        onTableSelectionChanged(m_tableView.data());
    }
}

void AppDelegate::onTableSelectionChanged(QObject *object)
{
    auto *tableView = qobject_cast<QTableView *>(object);
    if (!tableView || !tableView->model())
        return;
    // During a change, any number of notices collapse into a single pending flag.
    if (m_modelChanges > 0) {
        m_selectionNoticePending = true;
        return;
    }

    const int rows = tableView->model()->rowCount();
    const int selected = selectedRow(tableView);
    logLine(LogLevel::Info, QStringLiteral("rows = %1; selected row = %2").arg(rows).arg(selected));
    if (rows > 0 && selected == -1) {
        logLine(LogLevel::Info, QStringLiteral("selecting row 0"));
        selectRow(tableView, 0);
    }
    // The first printer is always the selected one, whichever row was chosen. Selecting the row that
    // is already the only selected one changes nothing and brings no further notice.
    logLine(LogLevel::Info, QStringLiteral("really selecting row 0"));
    // Row 0 is reselected even when it is already selected. Selecting the sole selected row emits
    // no new selectionChanged, so this handler does not recurse.
    if (rows > 0)
        selectRow(tableView, 0);
}

int AppDelegate::selectedRow(const QTableView *tableView)
{
    const QItemSelectionModel *selection = tableView ? tableView->selectionModel() : nullptr;
    if (!selection)
        return -1;
    const QModelIndexList indexes = selection->selectedIndexes();
    if (indexes.isEmpty())
        return -1;
    // selectedIndexes lists one index per selected cell. The current index's row wins if that row
    // is selected. For example, with rows 0 and 2 selected and the current index on row 2, the
    // result is 2; otherwise it is the first listed index's row.
    const QModelIndex current = selection->currentIndex();
    if (current.isValid()) {
        for (const QModelIndex &index : indexes) {
            if (index.row() == current.row())
                return current.row();
        }
    }
    return indexes.first().row();
}

void AppDelegate::selectRow(QTableView *tableView, int row)
{
    QItemSelectionModel *selection = tableView ? tableView->selectionModel() : nullptr;
    QAbstractItemModel *model = tableView ? tableView->model() : nullptr;
    // An out-of-range row does nothing: row 5 in a 3-row model leaves the selection as it is.
    if (!selection || !model || row < 0 || row >= model->rowCount())
        return;
    // The selection only: the keyboard's current row stays where the user moved it, so every row can
    // be reached (and its menu opened) while the first printer stays the selected one.
    selection->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
