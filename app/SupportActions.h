#pragma once

// The Help menu's field-evidence commands: Record USB Traffic… starts a capture of every exchange with
// the printers into a file the user picks (and, once recording, Stop Recording USB Traffic ends it),
// and Save Support Report… writes the .tar.gz a support person asks for. What happened is told in a
// notice; where the file went is always named.
//
// Main thread only.

#include <QObject>
#include <QString>

#include <functional>

class PrinterSession;
class QAction;
class QWidget;

class SupportActions : public QObject {
    Q_OBJECT

public:
    SupportActions(PrinterSession &session, QString logFilePath, QWidget *window);

    QAction *recordUsbTraffic() const { return m_record; }
    // The capture being written, or empty; told again whenever recording starts or stops.
    QString recordingPath() const;
    QAction *saveSupportReport() const { return m_report; }

    // Asks where a file goes: (title, suggested path, name filter) → the path, or empty when the user
    // cancelled. A save dialog by default; tests answer it themselves.
    using FileChooser = std::function<QString(const QString &title, const QString &suggested, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    void onRecordTriggered();
    void onSaveSupportReportTriggered();

signals:
    void recordingChanged(const QString &capturePath);

private:
    void showRecordingState();

    PrinterSession &m_session;
    const QString m_logFilePath;
    QWidget *m_window;
    QAction *m_record;
    QAction *m_report;
    FileChooser m_chooseFile;
};
