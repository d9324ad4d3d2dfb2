#pragma once

// The main window, titled "KVX Printer Utility": the table of attached printers (bound to the
// registry's list and its selection), the detail area of the selected printer, and the commands in a
// toolbar and the menus. With no printer attached it says what to do instead.
//
// The selection is held on the first row (AppDelegate); the keyboard's current row moves over every
// row all the same. Any other printer is acted on from its row's context menu (a right click, the menu
// key or Shift+F10 on the row the keyboard is on), which names the printer and binds its commands to
// it, and its details open in a window of their own (Show Details, a double click, Return); none of
// these touches the selection. Tab leaves the table for the next control.
//
// A firmware update shows in a panel at the top of the window, whatever row is selected, from its
// start through both restarts of the printer to its result (UpdateProgressView), and stays there with
// its result until closed. Meanwhile the printer's row stays in the table while the printer restarts,
// and the result sheet names the printer.
//
// Main thread only. The registry must outlive the window.

#include <QMainWindow>

#include <QList>
#include <QPointer>

#include <functional>

class KvxUpdateOperation;
class PrinterRegistry;
class KvxPrinter;
class PrinterActions;
class UpdateProgressView;
class PrinterDetailView;
class QLabel;
class QMenu;
class QStackedWidget;
class QTableView;
class QTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(PrinterRegistry *registry, QWidget *parent = nullptr);
    ~MainWindow() override;

    QTableView *tableView() const { return m_tableView; }
    PrinterDetailView *detailView() const { return m_detailView; }
    PrinterActions *actions() const { return m_actions; }
    // Whether the window shows its "no printer attached" page.
    bool showsEmptyState() const;
    // Marks the window as showing emulated printers (the simulated bus).
    void setSimulated(bool simulated);
    // Says in the status bar that the USB traffic goes into the capture at that path; empty: it does not.
    void setRecordingPath(const QString &capturePath);
    // Where the "no printer" page learns of USB problems (no bus, a printer this user may not open):
    // one sentence each, shown on the page.
    void setUsbProblemsSource(std::function<QStringList()> source);

    // Pops up the commands of the printer in a row of the table at a screen position (as a right click
    // or the menu key on that row does). Returns the menu, or null when the row has no printer. The
    // menu deletes itself when it closes.
    QMenu *popUpPrinterMenu(int row, const QPoint &globalPosition);

    // Adds commands to the Help menu, above About.
    void addHelpActions(const QList<QAction *> &actions);
    // Adds preferences to the File menu, above Quit.
    void addPreferenceActions(const QList<QAction *> &actions);

    // The About box: the version, the Qt and libusb versions and the licence. Window-modal; returns at once.
    void showAbout();

    // Opens the printer's details in a window of their own (one per printer; an open one is raised).
    // The selection stays where it is.
    void showDetailsWindow(KvxPrinter *printer);
    // The detail views of the details windows open now.
    QList<PrinterDetailView *> detailsWindows() const;
    // The rows the list keeps room for, whatever else the window shows.
    static constexpr int kRowsKeptInView = 4;

    // The views of the updates shown (running, or ended and not closed yet), and the one of a printer.
    QList<UpdateProgressView *> updateViews() const;
    UpdateProgressView *updateViewFor(const QString &keyUSBdevice) const;

    // None: the window's own menu of its bars would let a click hide the toolbar with no way back.
    QMenu *createPopupMenu() override { return nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QWidget *buildEmptyState();
    void selectedPrinterChanged();
    void updateCommandTarget();
    void printerCountChanged();
    void updateUsbProblems();
    void showUpdate(KvxUpdateOperation *operation, bool runningBefore);
    void popUpFocusedRowMenu();
    QString printerNameFor(const QString &keyUSBdevice) const;

    PrinterRegistry *m_registry;
    PrinterActions *m_actions = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_updatesArea = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_printerPage = nullptr;
    QTableView *m_tableView = nullptr;
    PrinterDetailView *m_detailView = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_recordingLabel = nullptr;  // shown while the USB traffic is recorded
    // Names the printer the toolbar's and the Printer menu's commands act on (the selected one).
    QLabel *m_targetLabel = nullptr;
    QLabel *m_simulatedLabel = nullptr;
    QLabel *m_usbProblems = nullptr;
    QTimer *m_usbProblemsTimer = nullptr;
    QPointer<QMenu> m_rowMenu;  // the row menu open now
    QMenu *m_helpMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    std::function<QStringList()> m_usbProblemsSource;
};
