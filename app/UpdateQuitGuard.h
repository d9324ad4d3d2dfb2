#pragma once

// Quitting while a firmware update runs asks first: the printer may be left unusable until its update
// is finished. The guard watches the main window's close (every way of quitting closes it: the Quit
// command, the window's close button, the last window closed) and, while an update runs, refuses it
// and shows a sheet naming the printer: "Keep Updating" (the default) or "Quit Anyway". Quitting
// anyway abandons the updates (the journal keeps them for a resume) and quits.
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>

class KvxUpdateOperations;
class QWidget;

class UpdateQuitGuard : public QObject {
    Q_OBJECT

public:
    UpdateQuitGuard(KvxUpdateOperations &updates, QWidget *window, QObject *parent = nullptr);
    ~UpdateQuitGuard() override;

    // The sheet's question for a printer.
    static QString questionText(const QString &printerName);

    // Whether the question is showing now.
    bool isAsking() const { return m_asking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask();

    KvxUpdateOperations &m_updates;
    QPointer<QWidget> m_window;
    bool m_asking = false;
    bool m_quitAnyway = false;
};
