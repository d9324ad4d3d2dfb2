#pragma once

// The About box: the application's name, version and purpose, the versions of Qt and libusb it runs
// with, and the terms under which it may be used.

#include <QDialog>

class QLabel;

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // "KVX Printer Utility" and "Version x.y.z" ("unknown" when the build carries none).
    static QString titleText();
    static QString versionText();
    // "Qt 6.4.2 · libusb 1.0.26.11724".
    static QString librariesText();
    static QString licenceText();
};
