/*
 * A framed panel that follows one firmware update. It shows a title, the elapsed time, Cancel and
 * Close buttons, stage labels in one column per step, a transfer bar, the last message and, while
 * the printer must become Idle, what it reports. showProgress copies each report into m_shown and
 * restarts m_sinceShown. showEnd ends the view exactly once, recording the stage it stopped in.
 * The refresh methods redraw every part from those fields. A one-second timer moves the elapsed
 * time on between reports and reads the printer's status again through setStatusSource.
 */
#include "UpdateProgressView.h"

#include "PrinterAttentionWatch.h"

#include "printers/protocol/KvxStatusLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Messages may carry what a printer reported: one bounded paragraph of plain text.
constexpr qsizetype kMaximumMessageLength = 300;

// Control and format characters become spaces, and simplified collapses runs of whitespace and
// trims the ends. Text over 300 characters is cut to 299 characters plus an ellipsis, which makes
// exactly 300.
QString plainParagraph(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    text = text.simplified();
    if (text.size() > kMaximumMessageLength)
        text = text.left(kMaximumMessageLength - 1) + QChar(0x2026);
    return text;
}

// Any step other than 1 or 2 is shown as the third.
QString stepHeading(int step)
{
    switch (step) {
    case 1: return UpdateProgressView::tr("Stage 1 of 3: update mode");
    case 2: return UpdateProgressView::tr("Stage 2 of 3: firmware");
    default: return UpdateProgressView::tr("Stage 3 of 3: color tables");
    }
}

// The two stages in which the printer restarts. They get a note in their label, and the transfer
// bar says it is waiting for the printer during them.
bool isRestart(KvxUpdateStage stage)
{
    return stage == KvxUpdateStage::WaitingForLoader || stage == KvxUpdateStage::WaitingForRestart;
}

}  // namespace

// The order matters. An index into this list is also an index into m_stageLabels, and stateOf
// compares these positions to tell done stages from those to come.
QList<KvxUpdateStage> UpdateProgressView::listedStages()
{
    return {KvxUpdateStage::CheckingPackage, KvxUpdateStage::WaitingForIdle,  KvxUpdateStage::EnteringUpdateMode,
            KvxUpdateStage::WaitingForLoader, KvxUpdateStage::SendingImage,   KvxUpdateStage::WaitingForRestart,
            KvxUpdateStage::WritingColorTables, KvxUpdateStage::Confirming};
}

UpdateProgressView::UpdateProgressView(KvxUpdateOperation *operation, std::function<QString()> printerName, Start start,
                                       QWidget *parent)
    : QFrame(parent)
    , m_operation(operation)
    , m_key(operation ? operation->key() : QString())
    , m_printerNameSource(std::move(printerName))
{
    setObjectName(QStringLiteral("updateProgress"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("updateElapsed"));
    m_elapsed->setTextFormat(Qt::PlainText);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setVisible(false);
    connect(m_closeButton, &QPushButton::clicked, this, &UpdateProgressView::closeRequested);
    // While the update waits before anything was sent, it can be stopped without changing the printer;
    // afterwards the button stays, disabled, and says why it cannot.
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("updateCancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        // cancel returns false when the operation refuses. The button is then redrawn disabled,
        // with the refusal as its reason.
        if (m_operation && !m_operation->cancel())
            refreshCancel();
    });
    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_elapsed);
    header->addWidget(m_cancelButton);
    header->addWidget(m_closeButton);

    m_advice = new QLabel(tr("Keep the printer connected and switched on until the update has finished. "
                             "It restarts twice by itself and comes back each time."),
                          this);
    m_advice->setWordWrap(true);
    m_cancelReason = new QLabel(this);
    m_cancelReason->setObjectName(QStringLiteral("updateCancelReason"));
    m_cancelReason->setTextFormat(Qt::PlainText);
    m_cancelReason->setWordWrap(true);
    m_cancelReason->setVisible(false);

    // The stages, one column per stage the user knows.
    auto *stages = new QGridLayout;
    stages->setHorizontalSpacing(24);
    const QList<KvxUpdateStage> listed = listedStages();
    // Indexed by step 1 to 3, so entry 0 is unused. Counting starts at row 1 because row 0 holds
    // the headings.
    int rowInStep[4] = {1, 1, 1, 1};
    for (int step = 1; step <= 3; ++step) {
        auto *heading = new QLabel(stepHeading(step), this);
        QFont headingFont = heading->font();
        headingFont.setBold(true);
        heading->setFont(headingFont);
        stages->addWidget(heading, 0, step - 1);
    }
    for (KvxUpdateStage stage : listed) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        const int step = KvxUpdateOperation::stepOf(stage);
        // Each stage goes under its step's heading, in listed order. m_stageLabels is filled in
        // the same order as listedStages.
        stages->addWidget(label, rowInStep[step]++, step - 1);
        m_stageLabels.append(label);
    }
    stages->setRowStretch(4, 1);

    m_transferBar = new QProgressBar(this);
    m_transferBar->setObjectName(QStringLiteral("updateTransfer"));
    m_transferBar->setTextVisible(true);
    m_transferBar->setAccessibleName(tr("Data sent to the printer"));
    // The stage in one line of words, for screen readers (the columns above mark it with symbols).
    m_stageSummary = new QLabel(this);
    m_stageSummary->setObjectName(QStringLiteral("updateStage"));
    m_stageSummary->setTextFormat(Qt::PlainText);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("updateMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_waitingAdvice = new QLabel(this);
    m_waitingAdvice->setObjectName(QStringLiteral("updateWaitingAdvice"));
    m_waitingAdvice->setTextFormat(Qt::PlainText);
    m_waitingAdvice->setWordWrap(true);
    m_waitingAdvice->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_advice);
    layout->addWidget(m_cancelReason);
    layout->addLayout(stages);
    layout->addWidget(m_stageSummary);
    layout->addWidget(m_transferBar);
    layout->addWidget(m_message);
    layout->addWidget(m_waitingAdvice);

    m_tick = new QTimer(this);
    // A tick every second, for the elapsed time and the status advice.
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &UpdateProgressView::refreshElapsed);

    if (operation) {
        connect(operation, &KvxUpdateOperation::progressChanged, this, &UpdateProgressView::showProgress);
        connect(operation, &KvxUpdateOperation::finished, this, &UpdateProgressView::showEnd);
        // FromCurrentProgress shows what the operation has done so far. Otherwise the view waits
        // for the next report and shows "starting" until then.
        if (start == Start::FromCurrentProgress)
            showProgress(operation->progress());
    }
    // showProgress or showEnd may already have started this clock. If neither did, the elapsed
    // time counts from construction.
    if (!m_sinceShown.isValid())
        m_sinceShown.start();
    // The current progress may already have ended the view. With no operation, the view ends at
    // once as not successful. A finished operation ends with its result; anything else starts the
    // tick.
    if (!m_ended) {
        if (!operation || (start == Start::FromCurrentProgress && operation->isFinished()))
            showEnd(operation && operation->succeeded());
        else
            m_tick->start();
    }
    // Drawn once here, so every part is right even when no report came in.
    refreshStages();
    refreshTransfer();
    refreshElapsed();
    refreshCancel();
}

QString UpdateProgressView::stateWord(StageState state)
{
    switch (state) {
    //: The state of a stage of the firmware update: it has been done.
    case StageState::Done: return tr("done");
    //: The state of a stage of the firmware update: it runs now.
    case StageState::Current: return tr("under way");
    //: The state of a stage of the firmware update: the update stopped in it.
    case StageState::Failed: return tr("failed");
    //: The state of a stage of the firmware update: it has not begun yet.
    case StageState::ToCome: return tr("to come");
    }
    return QString();
}

// While running, the text reads, for example, "Stage 2 of 3: …". The step and step count come from
// the last report.
QString UpdateProgressView::currentStageText() const
{
    if (!m_started)
        return tr("Stage: starting");
    if (m_ended)
        return m_succeeded ? tr("Stage: finished") : tr("Stage: stopped in \"%1\"").arg(KvxUpdateOperation::stageName(m_failedIn));
    return tr("Stage %1 of %2: %3")
        .arg(QString::number(m_shown.step), QString::number(m_shown.stepCount),
             KvxUpdateOperation::stageName(m_shown.stage));
}

QString UpdateProgressView::titleText() const
{
    return m_title->text();
}

QString UpdateProgressView::stageText(KvxUpdateStage stage) const
{
    // A stage that is not listed, such as Succeeded or Failed, has no label and gives an empty
    // string.
    const int at = int(listedStages().indexOf(stage));
    return at < 0 ? QString() : m_stageLabels.at(at)->text();
}

QString UpdateProgressView::elapsedText() const
{
    return m_elapsed->text();
}

QString UpdateProgressView::messageText() const
{
    return m_message->text();
}

void UpdateProgressView::setStatusSource(std::function<std::optional<KvxPrinterStatus>()> source)
{
    m_statusSource = std::move(source);
    refreshWaitingAdvice();
}

QString UpdateProgressView::waitingAdvice(const KvxPrinterStatus &status)
{
    // No advice when the status was not read or its table code is 0.
    if (!status.wasRead() || status.tableCode() == 0)
        return QString();
    // A Plain report is only named. Any other look adds PrinterAttentionWatch's advice for it.
    if (lookForStatus(status) == KvxStatusLook::Plain)
        return tr("The printer reports \u201c%1\u201d. The update goes on by itself once the printer is Idle.")
            .arg(PrinterAttentionWatch::reportedText(status));
    //: %1 is what the printer reports, %2 what to do about it ("Replace the ribbon.").
    return tr("The printer reports \u201c%1\u201d. %2 The update goes on by itself once the printer is Idle.")
        .arg(PrinterAttentionWatch::reportedText(status), PrinterAttentionWatch::adviceFor(status));
}

QString UpdateProgressView::waitingAdviceText() const
{
    // isVisibleTo asks about visibility relative to this panel. The answer therefore holds even
    // while the panel itself is not on screen.
    return m_waitingAdvice->isVisibleTo(this) ? m_waitingAdvice->text() : QString();
}

void UpdateProgressView::refreshWaitingAdvice()
{
    QString advice;
    // Advice appears only while started, not ended, in WaitingForIdle and with a status source
    // set. In every other case it is cleared and hidden.
    if (m_statusSource && m_started && !m_ended && m_shown.stage == KvxUpdateStage::WaitingForIdle) {
        if (const std::optional<KvxPrinterStatus> status = m_statusSource())
            advice = waitingAdvice(*status);
    }
    // The label is left alone when the text is unchanged, as it mostly is for the once-a-second
    // call.
    if (m_waitingAdvice->text() != advice)
        m_waitingAdvice->setText(advice);
    m_waitingAdvice->setVisible(!advice.isEmpty());
}

bool UpdateProgressView::isTicking() const
{
    return m_tick->isActive();
}

QString UpdateProgressView::formatElapsed(qint64 milliseconds)
{
    // Negative times count as 0. Under an hour the form is m:ss, so 125000 ms gives "2:05". From
    // an hour on it is h:mm:ss, so 3725000 ms gives "1:02:05".
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    const QLatin1Char zero('0');
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, zero).arg(seconds % 60, 2, 10, zero);
}

UpdateProgressView::StageState UpdateProgressView::stateOf(KvxUpdateStage stage) const
{
    const QList<KvxUpdateStage> listed = listedStages();
    const qsizetype at = listed.indexOf(stage);
    // An unlisted stage, or any stage before the first report, is still to come.
    if (at < 0 || !m_started)
        return StageState::ToCome;
    // After success, every listed stage is done.
    if (m_ended && m_succeeded)
        return StageState::Done;
    // Stages are placed by their position relative to the running stage, or after a failure the
    // stage it stopped in. For example, with WaitingForLoader (position 3) running, the three
    // stages before it are done, it is current, and the rest are to come.
    const qsizetype current = listed.indexOf(m_ended ? m_failedIn : m_shown.stage);
    if (at < current)
        return StageState::Done;
    if (at > current)
        return StageState::ToCome;
    return m_ended ? StageState::Failed : StageState::Current;
}

void UpdateProgressView::showProgress(const KvxUpdateProgress &progress)
{
    if (m_ended)
        return;
    // End stages are sent to showEnd without going into m_shown. m_shown therefore still holds the
    // last working stage, which becomes the stage the update stopped in.
    if (progress.stage == KvxUpdateStage::Succeeded || progress.stage == KvxUpdateStage::Failed) {
        // The end is shown once, with the stage the update got to.
        showEnd(progress.stage == KvxUpdateStage::Succeeded);
        return;
    }
    // shownStageChanged fires only on a change of stage, not on every byte report within one
    // stage.
    const bool newStage = !m_started || progress.stage != m_shown.stage;
    m_shown = progress;
    m_started = true;
    // The report's elapsedMs is the base; refreshElapsed adds the time since this moment.
    m_sinceShown.start();
    refreshStages();
    refreshTransfer();
    refreshElapsed();
    refreshCancel();
    if (newStage)
        emit shownStageChanged(progress.stage);
}

void UpdateProgressView::refreshCancel()
{
    // Cancelling is offered only after a report says so; before the first report the button stays
    // disabled.
    const bool cancellable = !m_ended && m_started && m_shown.cancellable;
    // After the end, Cancel is hidden and Close takes its place.
    m_cancelButton->setVisible(!m_ended);
    m_cancelButton->setEnabled(cancellable);
    m_cancelButton->setToolTip(cancellable ? tr("Stop the update. Nothing has been sent to the printer yet.")
                                           : KvxUpdateOperation::cancelRefusal());
    // Once the printer was told to update, the reason stands under the button's row, where it is read.
    const bool refused = !m_ended && m_started && !cancellable;
    m_cancelReason->setText(refused ? KvxUpdateOperation::cancelRefusal() : QString());
    m_cancelReason->setVisible(refused);
}

void UpdateProgressView::showEnd(bool succeeded)
{
    if (m_ended)
        return;
    // A failure before any report leaves m_failedIn as it was.
    if (!succeeded && m_started)
        m_failedIn = m_shown.stage;
    // The operation's own progress gives the final message and time, even when the end came
    // through finished with no last report.
    if (m_operation) {
        // The last word and the time, as the operation holds them.
        const KvxUpdateProgress last = m_operation->progress();
        m_shown.message = last.message;
        m_shown.elapsedMs = last.elapsedMs;
    }
    // m_ended is set first, so any later report or finished signal returns at once.
    m_ended = true;
    m_succeeded = succeeded;
    // The view counts as started even if no report came, so the title and stages show the end.
    m_started = true;
    // The stage shown before the end is kept, so shownStageChanged is emitted only when the end
    // stage differs from it.
    const KvxUpdateStage was = m_shown.stage;
    m_shown.stage = succeeded ? KvxUpdateStage::Succeeded : KvxUpdateStage::Failed;
    m_sinceShown.start();
    m_tick->stop();
    // The advice to keep the printer connected no longer applies once the update has ended.
    m_advice->setVisible(false);
    m_closeButton->setVisible(true);
    refreshCancel();
    refreshStages();
    refreshTransfer();
    refreshElapsed();
    if (was != m_shown.stage)
        emit shownStageChanged(m_shown.stage);
}

void UpdateProgressView::refreshStages()
{
    // The name is asked for on each redraw. The last non-empty answer is kept, so a printer that
    // is gone while it restarts keeps its name. "the printer" is used only when no name was ever
    // given.
    const QString name = m_printerNameSource ? m_printerNameSource() : QString();
    if (!name.isEmpty())
        m_printerName = name;
    if (m_printerName.isEmpty())
        m_printerName = tr("the printer");
    if (!m_started)
        m_title->setText(tr("Starting the firmware update of %1").arg(m_printerName));
    else if (!m_ended)
        m_title->setText(tr("Updating the firmware of %1").arg(m_printerName));
    else if (m_succeeded)
        m_title->setText(tr("The firmware update of %1 has finished").arg(m_printerName));
    else
        m_title->setText(tr("The firmware update of %1 did not finish").arg(m_printerName));

    const QList<KvxUpdateStage> listed = listedStages();
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const KvxUpdateStage stage = listed.at(i);
        QString name = KvxUpdateOperation::stageName(stage);
        // The first letter is capitalised because the name stands alone as a label here.
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        if (isRestart(stage)) {
            //: %1 is the name of a stage of the firmware update in which the printer restarts.
            name = tr("%1 (the printer restarts)").arg(name);
        }
        QLabel *label = m_stageLabels.at(i);
        QFont font = label->font();
        QString mark;
        QPalette::ColorRole colour = QPalette::WindowText;
        switch (stateOf(stage)) {
        case StageState::Done: mark = QStringLiteral("\u2713"); break;           // check mark
        case StageState::Current: mark = QStringLiteral("\u25B6"); break;        // pointer
        case StageState::Failed: mark = QStringLiteral("\u2717"); break;         // cross
        // Stages to come are drawn in the placeholder colour, so the done and current ones stand
        // out.
        case StageState::ToCome: mark = QStringLiteral("\u25CB"); colour = QPalette::PlaceholderText; break;
        }
        // The current stage, or the stage the update failed in, is shown in bold.
        font.setBold(stateOf(stage) == StageState::Current || stateOf(stage) == StageState::Failed);
        label->setFont(font);
        label->setForegroundRole(colour);
        label->setText(mark + QStringLiteral("  ") + name);
        // A screen reader gets the state in words instead of the mark.
        //: A stage of the firmware update and its state, for screen readers: %1 is the stage, %2 its state.
        label->setAccessibleName(tr("%1: %2").arg(name, stateWord(stateOf(stage))));
    }
    // The message is cleaned on every redraw, because it may carry text that the printer reported.
    m_message->setText(plainParagraph(m_shown.message));
    refreshWaitingAdvice();
    setAccessibleName(m_title->text());
    m_stageSummary->setText(currentStageText());
    m_stageSummary->setAccessibleName(m_stageSummary->text());
}

void UpdateProgressView::refreshTransfer()
{
    const qint64 total = m_shown.bytesTotal;
    // The bar counts in tenths of a percent. For example, 1 500 000 of 6 000 000 bytes gives 250,
    // shown as 25%. The clamp keeps a report outside the range from pushing the bar past either
    // end.
    if (total > 0 && !m_ended) {
        const qint64 sent = std::clamp<qint64>(m_shown.bytesSent, 0, total);
        m_transferBar->setRange(0, 1000);
        m_transferBar->setValue(int(sent * 1000 / total));
        const QLocale locale;
        const QString what = m_shown.stage == KvxUpdateStage::WritingColorTables ? tr("Color tables") : tr("Firmware image");
        // The image reports its bytes piece by piece; a color table only when it has gone: before
        // the first report, say it is under way rather than "0 bytes sent", which reads as stuck.
        m_transferBar->setFormat(sent == 0 ? tr("%1: sending %2 to the printer").arg(what, locale.formattedDataSize(total))
                                           : tr("%1: %2 of %3 sent").arg(what, locale.formattedDataSize(sent),
                                                                         locale.formattedDataSize(total)));
        m_transferBar->setEnabled(true);
        m_transferBar->setAccessibleDescription(m_transferBar->text());
        return;
    }
    // With no transfer under way, the bar has two states. It is enabled only after a successful
    // end.
    m_transferBar->setRange(0, 1);
    m_transferBar->setEnabled(m_ended && m_succeeded);
    if (m_ended) {
        m_transferBar->setValue(m_succeeded ? 1 : 0);
        m_transferBar->setFormat(m_succeeded ? tr("All data sent")
                                             : //: The firmware update's data bar after the update stopped short.
                                               tr("Stopped"));
    } else {
        m_transferBar->setValue(0);
        // During a restart stage the bar says the view is waiting for the printer; at any other
        // time it says no data is being sent.
        m_transferBar->setFormat(isRestart(m_shown.stage) && m_started ? tr("Waiting for the printer to come back")
                                                                       : tr("No data is being sent now"));
    }
    m_transferBar->setAccessibleDescription(m_transferBar->text());
}

void UpdateProgressView::refreshElapsed()
{
    // After the end, only the operation's elapsedMs counts. While running, the time since the last
    // report is added: 42000 ms reported and 3 s later gives 45000 ms, shown as "0:45".
    const qint64 elapsed = m_shown.elapsedMs + (m_ended ? 0 : m_sinceShown.elapsed());
    m_elapsed->setText(tr("Elapsed %1").arg(formatElapsed(elapsed)));
    // The printer's state changes without the update telling: look again each second.
    refreshWaitingAdvice();
}
