#pragma once

// One firmware update as the window shows it, from the confirmation to its result and through both
// restarts of the printer (the view follows the update operation, which outlives the printer
// objects): the update's named stages in the three stages the user knows, each done, current or to
// come; a progress bar for the bytes of the image and the color tables; the time since the update
// began; and what the update did or found last. "Cancel" stops it while nothing has been sent to the
// printer (later it is disabled and says why); a "Close" button appears once it has ended.
//
// Driven only by the operation's signals. While the update runs, a one-second tick moves the elapsed
// time on; it stops when the update ends, so an idle window has no timer.
//
// Main thread only. The view does not keep the operation alive.

#include "printers/protocol/KvxStatus.h"
#include "printers/update/KvxUpdateOperation.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class UpdateProgressView : public QFrame {
    Q_OBJECT

public:
    enum class StageState { Done, Current, ToCome, Failed };

    // From the current progress: the view of an update that was running before the view was made.
    // Otherwise the view waits for the operation's first announcement.
    enum class Start { FromCurrentProgress, FromNextAnnouncement };

    // printerName: the printer as the user tells it apart, asked again at each change (the serial
    // number may become known while the update runs).
    UpdateProgressView(KvxUpdateOperation *operation, std::function<QString()> printerName, Start start,
                       QWidget *parent = nullptr);

    KvxUpdateOperation *operation() const { return m_operation.data(); }
    QString key() const { return m_key; }
    bool hasEnded() const { return m_ended; }

    // The stages listed, in the order an update goes through them.
    static QList<KvxUpdateStage> listedStages();
    StageState stateOf(KvxUpdateStage stage) const;
    // The stage shown as the current one (Succeeded or Failed once ended).
    KvxUpdateStage shownStage() const { return m_shown.stage; }
    QString titleText() const;
    QString stageText(KvxUpdateStage stage) const;
    QString elapsedText() const;
    QString messageText() const;
    QProgressBar *transferBar() const { return m_transferBar; }
    // The stage in words ("Stage 2 of 3: uploading firmware"), as screen readers get it.
    QString currentStageText() const;
    QPushButton *closeButton() const { return m_closeButton; }
    // Stops the update while it has sent nothing; disabled (with the reason as its tooltip) after.
    QPushButton *cancelButton() const { return m_cancelButton; }
    bool isTicking() const;

    // While the update waits for the printer to be Idle, the view says what the printer reports and
    // what it needs ("Replace the ribbon."): the source gives the printer's status now, nullopt when
    // it is not known. Asked at each change and each second while waiting.
    void setStatusSource(std::function<std::optional<KvxPrinterStatus>()> source);
    // The line shown for a status while waiting for Idle; empty for Idle itself.
    static QString waitingAdvice(const KvxPrinterStatus &status);
    QString waitingAdviceText() const;

    // "1:05", "1:02:03".
    static QString formatElapsed(qint64 milliseconds);

signals:
    // The view shows a new stage (after it was drawn).
    void shownStageChanged(KvxUpdateStage stage);
    void closeRequested();

private:
    void showProgress(const KvxUpdateProgress &progress);
    void showEnd(bool succeeded);
    void refreshStages();
    void refreshTransfer();
    void refreshElapsed();
    void refreshCancel();
    void refreshWaitingAdvice();
    static QString stateWord(StageState state);

    QPointer<KvxUpdateOperation> m_operation;
    const QString m_key;
    const std::function<QString()> m_printerNameSource;
    QString m_printerName;  // the last name told
    KvxUpdateProgress m_shown;
    bool m_started = false;  // a progress has been shown
    bool m_ended = false;
    bool m_succeeded = false;
    // The stage the update was in when it failed.
    KvxUpdateStage m_failedIn = KvxUpdateStage::CheckingPackage;
    QElapsedTimer m_sinceShown;  // time since m_shown.elapsedMs was taken

    QLabel *m_title = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_advice = nullptr;
    QLabel *m_waitingAdvice = nullptr;  // what the printer needs before the update can go on
    std::function<std::optional<KvxPrinterStatus>()> m_statusSource;
    QLabel *m_cancelReason = nullptr;  // why Cancel is disabled, in view rather than in a tooltip
    QList<QLabel *> m_stageLabels;  // in listedStages() order
    QProgressBar *m_transferBar = nullptr;
    QLabel *m_stageSummary = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTimer *m_tick = nullptr;
};
