#pragma once

// The detail area of the main window: everything known about the selected printer. Each value is
// read from the printer's property of the same name and shown again whenever the printer announces a
// change of one of them. Two switches act on the printer: its reporting of a unique USB serial number
// (usbISerial) and holding its interface open (isOwned); both show the printer's own state, which
// changes when the printer answers, not when the switch is clicked. A busy indicator runs while a
// firmware update works on the printer.
//
// Main thread only. The view does not keep a printer alive: when the printer goes away, it shows none.

#include <QList>
#include <QPointer>
#include <QWidget>

class PXUSBPrinterKVX;
class QCheckBox;
class QLabel;
class QProgressBar;

class PrinterDetailView : public QWidget {
    Q_OBJECT

public:
    explicit PrinterDetailView(QWidget *parent = nullptr);

    // The printer shown, or none.
    void setPrinter(PXUSBPrinterKVX *printer);
    PXUSBPrinterKVX *printer() const;

    // What the view shows for a printer property ("firmwareVersion", ...); for tests and accessibility.
    QString shownValue(const QString &propertyName) const;
    QCheckBox *usbISerialSwitch() const { return m_usbISerialSwitch; }
    QCheckBox *ownershipSwitch() const { return m_ownershipSwitch; }
    QWidget *busyIndicator() const { return m_busyIndicator; }

    // The placeholder shown where a printer has not told a value (yet).
    static QString placeholder();
    // Text from a printer is shown as plain text, at most this long.
    static constexpr qsizetype kMaximumValueLength = 120;

private slots:
    void refresh();

private:
    struct Field {
        QString propertyName;
        QLabel *value = nullptr;
    };

    void addField(class QFormLayout *form, const QString &label, const QString &propertyName);
    void connectChangeSignals();
    QString valueText(const QString &propertyName) const;
    bool hasProperty(const char *propertyName) const;
    void usbISerialClicked(bool checked);
    void ownershipClicked();

    QPointer<PXUSBPrinterKVX> m_printer;
    QList<QMetaObject::Connection> m_printerConnections;
    QList<Field> m_fields;
    QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_busyIndicator = nullptr;
    QProgressBar *m_busyBar = nullptr;
    QCheckBox *m_usbISerialSwitch = nullptr;
    QCheckBox *m_ownershipSwitch = nullptr;
};
