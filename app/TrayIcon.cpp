/*
 * Keeps the tray icon and its tooltip in line with the printer list. TraySummary reduces rows,
 * each a look plus an updating flag, to the most urgent state and the number of rows in it, and
 * puts that into words. TrayIcon builds those rows from the registry's list model and update
 * operations, then picks the icon. Every list change and every update start or finish only
 * restarts a zero-interval single-shot timer. A burst of signals therefore ends in one refresh on
 * the next turn of the event loop.
 */
#include "TrayIcon.h"

#include "MainWindow.h"
#include "PrinterActions.h"
#include "StatusLookStyle.h"

#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace TraySummary {

namespace {

State stateOf(const Row &row)
{
    // A running update outranks the look: an updating printer counts as Updating even when it
    // reports an error.
    if (row.updating)
        return State::Updating;
    switch (row.look) {
    case KvxStatusLook::Plain: return State::AllFine;
    case KvxStatusLook::Attention: return State::Attention;
    // The update mode with no update running counts as Attention.
    case KvxStatusLook::UpdateMode: return State::Attention;
    case KvxStatusLook::Error: return State::Error;
    }
    // Reached only for a value that is none of the enumerators.
    return State::AllFine;
}

}  // namespace

Summary summarize(const QList<Row> &rows)
{
    Summary summary;
    for (const Row &row : rows) {
        const State state = stateOf(row);
        // States compare by their order in the enum. A more urgent row restarts the count at that
        // state. For example, the rows AllFine, Attention, Error, Attention give Error with a
        // count of 1.
        if (state > summary.state)
            summary = {state, 0};
        if (state == summary.state)
            ++summary.count;
    }
    // An empty list stays NoPrinters with a count of 0.
    if (summary.state == State::AllFine)
        summary.count = int(rows.size());
    return summary;
}

QString toolTip(const Summary &summary)
{
    // A count of exactly 1 takes the singular sentence; any other count takes the plural sentence
    // with the number.
    const int n = summary.count;
    switch (summary.state) {
    case State::NoPrinters:
        return QApplication::translate("TrayIcon", "KVX Printer Utility: no printer attached");
    case State::AllFine:
        return n == 1 ? QApplication::translate("TrayIcon", "KVX Printer Utility: 1 printer attached, nothing to do")
                      : QApplication::translate("TrayIcon", "KVX Printer Utility: %1 printers attached, nothing to do").arg(n);
    case State::Updating:
        return n == 1 ? QApplication::translate("TrayIcon", "KVX Printer Utility: updating the firmware of 1 printer")
                      : QApplication::translate("TrayIcon", "KVX Printer Utility: updating the firmware of %1 printers").arg(n);
    case State::Attention:
        return n == 1 ? QApplication::translate("TrayIcon", "KVX Printer Utility: 1 printer needs attention")
                      : QApplication::translate("TrayIcon", "KVX Printer Utility: %1 printers need attention").arg(n);
    case State::Error:
        return n == 1 ? QApplication::translate("TrayIcon", "KVX Printer Utility: 1 printer reports an error")
                      : QApplication::translate("TrayIcon", "KVX Printer Utility: %1 printers report an error").arg(n);
    }
    return QString();
}

}  // namespace TraySummary

TrayIcon *TrayIcon::createIfAvailable(PrinterRegistry &registry, MainWindow &window, QObject *parent)
{
    // Returns null where the desktop has no tray; the caller has to allow for that.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return new TrayIcon(registry, window, parent);
}

TrayIcon::TrayIcon(PrinterRegistry &registry, MainWindow &window, QObject *parent)
    : QObject(parent), m_registry(registry), m_window(window)
{
    m_icon = new QSystemTrayIcon(this);
    // The menu has no parent. Setting it as the context menu does not hand over ownership, so the
    // unique_ptr holds it.
    m_menu = std::make_unique<QMenu>();
    QMenu *menu = m_menu.get();
    menu->setObjectName(QStringLiteral("trayMenu"));
    QAction *show = menu->addAction(tr("Show Window"));
    connect(show, &QAction::triggered, this, [this] { showWindow(m_window); });
    menu->addSeparator();
    // The window's own Quit action is shared here, so both menus quit the same way.
    menu->addAction(window.actions()->quit());
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Both a single click and a double click bring up the window; a context click opens the
        // menu instead.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showWindow(m_window);
    });

    m_refresh = new QTimer(this);
    // A zero-interval single-shot timer fires once per restart, however many times it is restarted
    // before the loop turns.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &TrayIcon::refresh);

    PrinterListModel *list = registry.controller();
    connect(list, &QAbstractItemModel::rowsInserted, this, &TrayIcon::scheduleRefresh);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &TrayIcon::scheduleRefresh);
    connect(list, &QAbstractItemModel::modelReset, this, &TrayIcon::scheduleRefresh);
    connect(list, &QAbstractItemModel::dataChanged, this, &TrayIcon::scheduleRefresh);
    connect(list, &PrinterListModel::rowPrinterReturned, this, &TrayIcon::scheduleRefresh);
    KvxUpdateOperations &updates = registry.updateOperations();
    // Updates that start later are followed through this signal. Those already running when the
    // icon is made are connected in the loop below.
    connect(&updates, &KvxUpdateOperations::operationStarted, this, [this](KvxUpdateOperation *operation) {
        connect(operation, &KvxUpdateOperation::finished, this, &TrayIcon::scheduleRefresh);
        scheduleRefresh();
    });
    for (const auto &operation : updates.runningOperations())
        connect(operation.get(), &KvxUpdateOperation::finished, this, &TrayIcon::scheduleRefresh);
    // An immediate refresh, so the first icon shown is already right.
    refresh();
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    // The icon goes before the menu it shows.
    delete m_icon;
}

void TrayIcon::showWindow(MainWindow &window)
{
    // showNormal brings the window out of the minimised state before it is raised and activated.
    window.showNormal();
    window.raise();
    window.activateWindow();
}

void TrayIcon::scheduleRefresh()
{
    m_refresh->start();
}

void TrayIcon::refresh()
{
    const PrinterListModel *list = m_registry.controller();
    const KvxUpdateOperations &updates = m_registry.updateOperations();
    QList<TraySummary::Row> rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        const std::shared_ptr<KvxPrinter> printer = list->printerAt(row);
        if (!printer) {
            rows.append({KvxStatusLook::Plain, true});  // held while its printer restarts
            continue;
        }
        // Only an operation that has not finished counts as updating.
        const std::shared_ptr<KvxUpdateOperation> operation = updates.operationForKey(printer->keyUSBdevice());
        rows.append({StatusLookStyle::lookOfPrinter(printer.get()), operation && !operation->isFinished()});
    }
    m_summary = TraySummary::summarize(rows);

    QIcon icon;
    switch (m_summary.state) {
    case TraySummary::State::NoPrinters:
    case TraySummary::State::AllFine: icon = QApplication::windowIcon(); break;
    case TraySummary::State::Updating: icon = StatusLookStyle::icon(KvxStatusLook::UpdateMode); break;
    case TraySummary::State::Attention: icon = StatusLookStyle::icon(KvxStatusLook::Attention); break;
    case TraySummary::State::Error: icon = StatusLookStyle::icon(KvxStatusLook::Error); break;
    }
    if (m_summary.state == TraySummary::State::NoPrinters)
        icon = QIcon(icon.pixmap(QSize(64, 64), QIcon::Disabled));
    m_icon->setIcon(icon);
    m_icon->setToolTip(TraySummary::toolTip(m_summary));
}
