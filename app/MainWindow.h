#pragma once

// The main window, titled "KVX Printer Utility": the table of attached printers (bound to the
// registry's list and its selection), the detail area of the selected printer, and the commands in a
// toolbar and the menus. With no printer attached it says what to do instead.
//
// The selection is held on the first row (AppDelegate). Any other printer is acted on from its row's
// context menu, which names the printer and binds its commands to it; a right click does not touch
// the selection.
//
// Main thread only. The registry must outlive the window.

#include <QMainWindow>

#include <functional>

class PXPrinters;
class PrinterActions;
class PrinterDetailView;
class QLabel;
class QMenu;
class QStackedWidget;
class QTableView;
class QTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(PXPrinters *registry, QWidget *parent = nullptr);

    QTableView *tableView() const { return m_tableView; }
    PrinterDetailView *detailView() const { return m_detailView; }
    PrinterActions *actions() const { return m_actions; }
    // Whether the window shows its "no printer attached" page.
    bool showsEmptyState() const;
    // Marks the window as showing emulated printers (the simulated bus).
    void setSimulated(bool simulated);
    // Where the "no printer" page learns of USB problems (no bus, a printer this user may not open):
    // one sentence each, shown on the page.
    void setUsbProblemsSource(std::function<QStringList()> source);

    // Pops up the commands of the printer in a row of the table at a screen position (as a right click
    // or the menu key on that row does). Returns the menu, or null when the row has no printer. The
    // menu deletes itself when it closes.
    QMenu *popUpPrinterMenu(int row, const QPoint &globalPosition);

    // The About box: the version and the base library's start-up banner. Window-modal; returns at once.
    void showAbout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QWidget *buildEmptyState();
    void selectedPrinterChanged();
    void printerCountChanged();
    void updateUsbProblems();

    PXPrinters *m_registry;
    PrinterActions *m_actions = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_printerPage = nullptr;
    QTableView *m_tableView = nullptr;
    PrinterDetailView *m_detailView = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_simulatedLabel = nullptr;
    QLabel *m_usbProblems = nullptr;
    QTimer *m_usbProblemsTimer = nullptr;
    std::function<QStringList()> m_usbProblemsSource;
};
