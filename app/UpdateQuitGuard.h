#pragma once

// Quitting while a firmware update runs asks first: the printer may be left unusable until its update
// is finished. The guard watches the main window's close (every way of quitting closes it: the Quit
// command, the window's close button, the last window closed) and, while an update runs, refuses it
// and shows a sheet naming the printer: "Keep Updating" (the default) or "Quit Anyway". Quitting
// anyway abandons the updates (the journal keeps them for a resume) and quits. When the last update
// ends while the question is open, the question closes by itself: nothing runs any more to keep.
//
// Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class KvxUpdateOperation;
class KvxUpdateOperations;
class QtAlertPresenter;
class QWidget;

class UpdateQuitGuard : public QObject {
    Q_OBJECT

public:
    UpdateQuitGuard(KvxUpdateOperations &updates, QtAlertPresenter &presenter, QWidget *window,
                    QObject *parent = nullptr);
    ~UpdateQuitGuard() override;

    // The sheet's question for a printer.
    static QString questionText(const QString &printerName);

    // Whether the question is showing now.
    bool isAsking() const { return m_asking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask();
    // The updates that still go on (one that has ended may keep its worker a moment longer).
    QList<std::shared_ptr<KvxUpdateOperation>> unfinishedUpdates() const;
    void updateEnded();

    KvxUpdateOperations &m_updates;
    QtAlertPresenter &m_presenter;
    QPointer<QWidget> m_window;
    bool m_asking = false;
    int m_question = 0;  // the sheet asking, while m_asking
    bool m_quitAnyway = false;
};
