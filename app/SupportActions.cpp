/*
 * Owns the two Help-menu actions and runs them against the session's USB backend. The record
 * action is a toggle. When the backend already has a capture path, the action stops that capture.
 * Otherwise it asks for a file through the replaceable chooser and starts a capture through the
 * session. After each of these paths, showRecordingState reads the backend again, so the check
 * mark, text, status tip and recordingChanged signal match the backend's real state. The report
 * action passes the printer list, the log path and any running capture to SupportReport::write,
 * and tells the outcome in a notice.
 */
#include "SupportActions.h"

#include "platform/app/AlertPresenter.h"
#include "session/UsbBackend.h"
#include "session/PrinterSession.h"
#include "session/PrinterJson.h"
#include "session/SupportReport.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace {

// One notice, with a headline and a detail line, shown through the current AlertPresenter.
void tell(const QString &message, const QString &details)
{
    Alert alert;
    alert.messageText = message;
    alert.informativeText = details;
    AlertPresenter::current().showNotice(alert);
}

}  // namespace

SupportActions::SupportActions(PrinterSession &session, QString logFilePath, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_logFilePath(std::move(logFilePath))
    , m_window(window)
    , m_record(new QAction(this))
    , m_report(new QAction(tr("Save Support Report…"), this))
{
    m_record->setObjectName(QStringLiteral("recordUsbTrafficAction"));
    m_report->setObjectName(QStringLiteral("saveSupportReportAction"));
    m_record->setCheckable(true);
    // The default chooser is a save dialog over the window; setFileChooser replaces it.
    m_chooseFile = [this](const QString &title, const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(m_window, title, suggested, filter);
    };
    connect(m_record, &QAction::triggered, this, &SupportActions::onRecordTriggered);
    connect(m_report, &QAction::triggered, this, &SupportActions::onSaveSupportReportTriggered);
    // Runs at construction so the action reflects a capture that is already running.
    showRecordingState();
}

QString SupportActions::recordingPath() const
{
    return m_session.backend().capturePath();
}

void SupportActions::showRecordingState()
{
    const QString path = recordingPath();
    const bool recording = !path.isEmpty();
    m_record->setChecked(recording);
    m_record->setText(recording ? tr("Stop Recording USB Traffic") : tr("Record USB Traffic…"));
    m_record->setStatusTip(recording ? tr("Recording into %1").arg(path) : QString());
    emit recordingChanged(path);
}

void SupportActions::onRecordTriggered()
{
    // The choice rests on the backend's state, not on the action's check mark, which the trigger
    // has already toggled.
    const QString recording = m_session.backend().capturePath();
    if (!recording.isEmpty()) {
        // The path is read before stopping, so the notice can still name the file.
        m_session.backend().stopCapture();
        showRecordingState();
        tell(tr("The USB traffic was recorded."),
             tr("The capture is in %1. It holds the printers' serial numbers.").arg(recording));
        return;
    }
    // A UTC time stamp (yyyyMMdd-HHmmss) in the suggested name keeps successive captures apart.
    const QString suggested = QDir::homePath() + QStringLiteral("/kvx-usb-capture-%1.jsonl")
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString path = m_chooseFile(tr("Record USB Traffic"), suggested, tr("USB captures (*.jsonl)"));
    // On cancel, the trigger has already checked the action; showRecordingState unchecks it again
    // because nothing is recording.
    if (path.isEmpty()) {
        showRecordingState();
        return;
    }
    QString error;
    // When starting fails, startCapture fills the error, which the notice shows as its details.
    if (!m_session.startCapture(path, &error))
        tell(tr("The USB traffic cannot be recorded."), error);
    showRecordingState();
}

void SupportActions::onSaveSupportReportTriggered()
{
    const QString suggested = QDir::homePath() + QLatin1Char('/') + SupportReport::defaultFileName();
    const QString path = m_chooseFile(tr("Save Support Report"), suggested, tr("Support reports (*.tar.gz)"));
    if (path.isEmpty())
        return;
    SupportReportInput input;
    input.program = QStringLiteral("kvx-printer-utility");
    input.printerList = printerListJson(m_session.registry());
    input.logFilePath = m_logFilePath;
    // Empty when nothing is being recorded.
    input.capturePath = m_session.backend().capturePath();
    QString error;
    const std::optional<SupportReportResult> report = SupportReport::write(path, input, &error);
    // No result means nothing was written; the error from write is shown instead.
    if (!report) {
        tell(tr("The support report cannot be saved."), error);
        return;
    }
    QString details = tr("It is in %1.").arg(report->path);
    // Anything the report left out is listed one item per line, after a blank line.
    if (!report->leftOut.isEmpty())
        details += QStringLiteral("\n\n") + tr("Not included:") + QStringLiteral("\n") + report->leftOut.join(QLatin1Char('\n'));
    tell(tr("The support report was saved."), details);
}
