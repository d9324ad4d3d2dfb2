#pragma once

// The desktop application's alerts and sheets, shown with QMessageBox:
// - runModal: an application-modal box; returns when the user answered;
// - beginSheet: a box window-modal on the main window (QMessageBox::open), whose end handler runs on
//   the main thread when the user answered. A sheet never pulls the user away from another
//   application, nor un-minimises the window: while the user is away (the application was active and
//   another one is now, or the window is minimised) sheets wait, and show in order on the user's
//   return. When a box closes and a sheet remains, the sheet takes the keyboard, else the window;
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

#include <memory>

class QMessageBox;
class UserPresence;

class QtAlertPresenter : public AlertPresenter {
    Q_DECLARE_TR_FUNCTIONS(QtAlertPresenter)

public:
    QtAlertPresenter();
    ~QtAlertPresenter() override;

    // The window that sheets belong to. Main thread only. Without one, sheets are application-modal.
    void setMainWindow(QWidget *window);
    QWidget *mainWindow() const;

    AlertResult runModal(const Alert &alert) override;
    void beginSheet(const Alert &alert, EndHandler endHandler) override;
    void showNotice(const Alert &alert) override;

    // A sheet its asker may withdraw once its question no longer stands: returns its number for
    // withdrawSheet(). Main thread only.
    int openSheet(const Alert &alert, EndHandler endHandler);
    // Closes the sheet (or drops it while it waits for the user), its end handler answered as if
    // dismissed (Escape). Does nothing for a sheet that was answered already. Main thread only.
    void withdrawSheet(int sheet);

    // Whether sheets wait now because the user is away (see above). Main thread only.
    bool userIsAway() const;

    // Notices on screen at the same time; more are not shown (each one is logged by whoever raised it).
    static constexpr int kMaximumNotices = 5;

    // Builds the box for an alert (exposed for tests): texts, buttons in order, icon, suppression box.
    static QMessageBox *createMessageBox(const Alert &alert, QWidget *parent);
    // The answer a finished box gives: the return code of its clicked button and the checkbox state.
    static AlertResult resultOf(const QMessageBox *box);

private:
    struct WaitingSheet {
        int number = 0;
        Alert alert;
        EndHandler endHandler;
    };

    void beginSheetOnMainThread(int number, const Alert &alert, EndHandler endHandler);
    void showNoticeOnMainThread(const Alert &alert);
    // Shows the sheets that waited for the user, in the order they were asked for.
    void userReturned();
    // After a box of ours closed while the user was with the application: the newest sheet still
    // open takes the keyboard, else the main window.
    void returnKeyboard();

    QPointer<QWidget> m_mainWindow;          // main thread only
    QList<QPointer<QMessageBox>> m_notices;  // main thread only
    QList<QPointer<QMessageBox>> m_sheets;   // main thread only: open sheets, oldest first
    QList<WaitingSheet> m_waitingSheets;     // main thread only
    int m_lastSheetNumber = 0;               // main thread only
    std::unique_ptr<UserPresence> m_presence;
};
