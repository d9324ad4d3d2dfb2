#pragma once

// The desktop application's alerts and sheets, shown with QMessageBox:
// - runModal: an application-modal box; returns when the user answered;
// - beginSheet: a box window-modal on the main window (QMessageBox::open), whose end handler runs on
//   the main thread when the user answered;
// - showNotice: a box that blocks nothing (protocol errors); the printer's work goes on meanwhile.
// The first two buttons answer kAlertFirstButtonReturn (1000) and kAlertSecondButtonReturn (1001), in
// the order given; the first is the default. Escape, or closing a box without a button, answers as the
// alert's cancel button: the one it names, else its "Cancel" button, else the first button.
// All texts are shown as plain text: they may carry text that came from a printer.
//
// Threads: boxes live on the main thread. A call from another thread is carried there: runModal
// waits for the answer (so its caller must not be what the main thread is waiting for), the other
// two return at once.

#include "platform/app/AlertPresenter.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

class QMessageBox;

class QtAlertPresenter : public AlertPresenter {
    Q_DECLARE_TR_FUNCTIONS(QtAlertPresenter)

public:
    QtAlertPresenter() = default;

    // The window that sheets belong to. Main thread only. Without one, sheets are application-modal.
    void setMainWindow(QWidget *window);
    QWidget *mainWindow() const;

    AlertResult runModal(const Alert &alert) override;
    void beginSheet(const Alert &alert, EndHandler endHandler) override;
    void showNotice(const Alert &alert) override;

    // Notices on screen at the same time; more are not shown (each one is logged by whoever raised it).
    static constexpr int kMaximumNotices = 5;

    // Builds the box for an alert (exposed for tests): texts, buttons in order, icon, suppression box.
    static QMessageBox *createMessageBox(const Alert &alert, QWidget *parent);
    // The answer a finished box gives: the return code of its clicked button and the checkbox state.
    static AlertResult resultOf(const QMessageBox *box);

private:
    void beginSheetOnMainThread(const Alert &alert, EndHandler endHandler);
    void showNoticeOnMainThread(const Alert &alert);

    QPointer<QWidget> m_mainWindow;          // main thread only
    QList<QPointer<QMessageBox>> m_notices;  // main thread only
};
