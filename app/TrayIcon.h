#pragma once

// The icon in the desktop's system tray: the worst state of all printers at a glance (no printer,
// all fine, an update running, one that needs attention, one that reports an error), the same in
// words in its tooltip ("KVX Printer Utility: 1 printer needs attention"). A click shows and raises
// the window; its menu has Show Window and Quit. Made only where the desktop has a tray.
//
// It follows the printer list (rows, their status cells) and the updates' starts and ends; a burst of
// changes is looked at once, on the next turn of the event loop.
//
// Main thread only. The registry and the window must outlive it.

#include "printers/protocol/KvxStatusLook.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class MainWindow;
class PrinterRegistry;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace TraySummary {

// Ordered from the least to the most urgent.
enum class State { NoPrinters, AllFine, Updating, Attention, Error };

// One row of the printer list: the look of its printer, and whether an update of it runs (a row held
// for a restarting printer has no look of its own and is updating).
struct Row {
    KvxStatusLook look = KvxStatusLook::Plain;
    bool updating = false;
};

struct Summary {
    State state = State::NoPrinters;
    int count = 0;  // the rows in that state (all rows for AllFine)
};

// The worst state of the rows. A printer in its update mode with no update running waits for a person
// to resume its update: it needs attention.
Summary summarize(const QList<Row> &rows);
QString toolTip(const Summary &summary);

}  // namespace TraySummary

class TrayIcon : public QObject {
    Q_OBJECT

public:
    // Null where the desktop has no system tray.
    static TrayIcon *createIfAvailable(PrinterRegistry &registry, MainWindow &window, QObject *parent = nullptr);
    ~TrayIcon() override;

    TraySummary::Summary summary() const { return m_summary; }
    QSystemTrayIcon *icon() const { return m_icon; }

    // Shows the window, out of the minimised state, and puts it in front.
    static void showWindow(MainWindow &window);

private:
    TrayIcon(PrinterRegistry &registry, MainWindow &window, QObject *parent);
    void scheduleRefresh();
    void refresh();

    PrinterRegistry &m_registry;
    MainWindow &m_window;
    QSystemTrayIcon *m_icon = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QTimer *m_refresh = nullptr;
    TraySummary::Summary m_summary;
};
