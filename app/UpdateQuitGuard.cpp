/*
 * Watches Close events on the main window through an event filter. While unfinishedUpdates() is
 * non-empty, it swallows each one and opens at most one sheet through the presenter. m_asking and
 * m_question link the parts: eventFilter opens no second sheet while one is showing, and each
 * operation's finished signal runs updateEnded, which withdraws the sheet once nothing is left
 * running. The sheet's callback clears m_asking and, on the second button, sets m_quitAnyway so
 * that its own close passes the filter.
 */
#include "UpdateQuitGuard.h"

#include "AlertSubject.h"
#include "QtAlertPresenter.h"

#include "diagnostics/LogLine.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

UpdateQuitGuard::UpdateQuitGuard(KvxUpdateOperations &updates, QtAlertPresenter &presenter, QWidget *window,
                                 QObject *parent)
    : QObject(parent), m_updates(updates), m_presenter(presenter), m_window(window)
{
    if (m_window)
        m_window->installEventFilter(this);
    // Only operations started after the guard is made get a finished connection here.
    connect(&m_updates, &KvxUpdateOperations::operationStarted, this, [this](KvxUpdateOperation *operation) {
        connect(operation, &KvxUpdateOperation::finished, this, &UpdateQuitGuard::updateEnded);
    });
}

UpdateQuitGuard::~UpdateQuitGuard()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QString UpdateQuitGuard::questionText(const QString &printerName)
{
    return tr("An update of %1 is running. Quitting now can leave the printer unusable until the update is finished.")
        .arg(printerName);
}

bool UpdateQuitGuard::eventFilter(QObject *watched, QEvent *event)
{
    // With m_quitAnyway set, every close passes through, including the one the sheet's callback
    // issues.
    if (watched != m_window || event->type() != QEvent::Close || m_quitAnyway)
        return QObject::eventFilter(watched, event);
    if (unfinishedUpdates().isEmpty())
        return QObject::eventFilter(watched, event);
    // Ignoring the event and returning true both keep the window open; a further close while the
    // sheet shows is refused without opening another sheet.
    event->ignore();
    if (!m_asking)
        ask();
    return true;
}

QList<std::shared_ptr<KvxUpdateOperation>> UpdateQuitGuard::unfinishedUpdates() const
{
    QList<std::shared_ptr<KvxUpdateOperation>> running = m_updates.runningOperations();
    running.removeIf([](const std::shared_ptr<KvxUpdateOperation> &operation) { return operation->isFinished(); });
    return running;
}

void UpdateQuitGuard::updateEnded()
{
    if (m_asking && unfinishedUpdates().isEmpty())
        m_presenter.withdrawSheet(m_question);
}

void UpdateQuitGuard::ask()
{
    const QList<std::shared_ptr<KvxUpdateOperation>> running = unfinishedUpdates();
    if (running.isEmpty())
        return;
    // The sheet names only the first unfinished update's printer; with 3 running, the informative
    // text adds "3 printers are being updated."
    const KvxUpdateJournalEntry identity = m_updates.journalIdentity(running.first()->key());
    Alert alert;
    alert.messageText = questionText(AlertSubject::nameFrom(identity.model, identity.printerSerialNumber));
    alert.subjectKey = running.first()->key();
    if (running.size() > 1)
        alert.informativeText = tr("%n printers are being updated.", nullptr, int(running.size()));
    //: A button of the question whether to quit while a firmware update runs: do not quit.
    alert.buttons = {tr("Keep Updating"),
                     //: A button of the question whether to quit while a firmware update runs: quit all the same.
                     tr("Quit Anyway")};
    m_asking = true;
    // The callback can run after the guard is gone; the QPointer turns it into a no-op then.
    QPointer<UpdateQuitGuard> guard(this);
    m_question = m_presenter.openSheet(alert, [guard](const AlertResult &result) {
        if (!guard)
            return;
        guard->m_asking = false;
        if (result.returnCode != kAlertSecondButtonReturn)
            return;
        logLine(LogLevel::Info, QStringLiteral("quitting during a firmware update; it can be resumed at the next start"));
        // This is set before close() so that the close below passes eventFilter instead of asking
        // again.
        guard->m_quitAnyway = true;
        guard->m_updates.abandonAll();
        if (guard->m_window)
            guard->m_window->close();
        QCoreApplication::quit();
    });
}
