#pragma once

// The About box: the application's name, version and purpose, and the base library's start-up banner
// (host, system and memory), which support asks for.

#include <QDialog>

class QPlainTextEdit;

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // "KVX Printer Utility" and "Version x.y.z" ("unknown" when the build carries none).
    static QString titleText();
    static QString versionText();
    QString bannerText() const;

private:
    QPlainTextEdit *m_banner = nullptr;
};
