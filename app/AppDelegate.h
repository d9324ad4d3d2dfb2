#pragma once

// The application's delegate: what the application asks at launch and at the end, and the printer
// table's delegate. It stands for the registry in these roles (the registry is core code and knows no
// widgets), so its log lines name the registry's operations.
//
// - At launch it records the application's version in the preferences ("CFBundleShortVersionString";
//   "Unknown Version" when the build carries none).
// - Closing the main window quits the application; every quit runs prepareForTermination, which tears
//   the registry down once (a second call only logs).
// - It holds the table's selection on row 0: whatever row the user picks, the first printer stays the
//   selected one.
//
// Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>

class PrinterRegistry;
class QApplication;
class QCoreApplication;
class QTableView;
class QWidget;

class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The replies to onQuitRequested (TerminateCancel, TerminateNow).
    enum TerminateReply { TerminateCancel = 0, TerminateNow = 1 };

    static inline const QString kUnknownVersion = QStringLiteral("Unknown Version");

    explicit AppDelegate(PrinterRegistry *registry, QObject *parent = nullptr);

    QWidget *window() const;
    void setWindow(QWidget *window);

    // Answers the application's questions from now on: closing the last window quits, and every quit
    // asks onQuitRequested.
    void attachToApplication(QApplication *application);

    // Records the version preference.
    void onLaunched();
    // Tears down (prepareForTermination) and lets the application quit at once: always TerminateNow.
    TerminateReply onQuitRequested(QCoreApplication *application);
    // True for the application object itself: closing the main window quits.
    bool quitsAfterLastWindowClosed(const QObject *application) const;
    // Empties the printer list, stops the USB notifications and destroys the shared notification port,
    // once; later calls only log.
    void prepareForTermination();
    // The registry's last words before it is destroyed (its dealloc): tears down and logs.
    void onRegistryAboutToBeDestroyed();

    // The version the build carries goes to the preferences; "Unknown Version" when it has none.
    // Without an application object nothing is written.
    static void recordVersionPreference();

    // Makes this the table's delegate: the registry reads and sets the table's selected row through
    // it, and every change of the table's selection comes to onTableSelectionChanged.
    void setTableView(QTableView *tableView);
    // The selection-change notice; the object is the table view (anything else is ignored).
    void onTableSelectionChanged(QObject *object);

    // The table's selected row, -1 when none; selecting one row alone.
    static int selectedRow(const QTableView *tableView);
    static void selectRow(QTableView *tableView, int row);

private:
    void onModelAboutToChange();
    void onModelChanged();

    QPointer<PrinterRegistry> m_registry;
    QPointer<QWidget> m_window;  // not owned
    QPointer<QTableView> m_tableView;
    QList<QMetaObject::Connection> m_tableConnections;
    bool m_registryTornDown = false;
    // While the list removes rows or resets, the selection follows the rows and the table is not in a
    // state to be asked; one notice that comes meanwhile is handled when the change is complete.
    int m_modelChanges = 0;
    bool m_selectionNoticePending = false;
};
