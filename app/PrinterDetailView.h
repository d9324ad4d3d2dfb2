#pragma once

// The detail area of the main window: everything known about the selected printer. Each value is
// read from the printer's property of the same name and shown again whenever the printer announces a
// change of one of them. Two switches act on the printer: its reporting of a unique USB serial number
// (usbISerial) and holding its interface open (isOwned); both show the printer's own state, which
// changes when the printer answers, not when the switch is clicked. A busy indicator runs while a
// firmware update works on the printer. The printer's commands are at hand from a button beside its
// name, bound to the printer shown. A status that needs the user carries the theme's icon and tint
// (StatusLookStyle), in the printer's own report and in the USB status alike.
//
// Main thread only. The view does not keep a printer alive: when the printer goes away, it shows none.

#include "printers/protocol/KvxStatusLook.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class KvxPrinter;
class PrinterActions;
class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;

class PrinterDetailView : public QWidget {
    Q_OBJECT

public:
    explicit PrinterDetailView(QWidget *parent = nullptr);

    // The printer shown, or none.
    void setPrinter(KvxPrinter *printer);
    KvxPrinter *printer() const;
    // What the view says while it shows no printer (a printer restarting for its update, say); empty
    // texts: "No printer selected".
    void setAbsentText(const QString &title, const QString &text);
    // The heading: the printer's model, or what the view says while it shows no printer.
    QString titleText() const;

    // What the view shows for a printer property ("firmwareVersion", ...); for tests and accessibility.
    QString shownValue(const QString &propertyName) const;
    QCheckBox *usbISerialSwitch() const { return m_usbISerialSwitch; }
    QCheckBox *ownershipSwitch() const { return m_ownershipSwitch; }
    // Shown while this application holds the printer open: nothing prints meanwhile.
    QLabel *ownershipWarning() const { return m_ownershipWarning; }
    QWidget *busyIndicator() const { return m_busyIndicator; }
    // Says why the printer's model cannot be updated (no firmware package installed), when so.
    QLabel *packageNote() const { return m_packageNote; }
    // The commands on the printer shown, and the button that offers them.
    PrinterActions *actions() const { return m_actions; }
    QToolButton *actionsButton() const { return m_actionsButton; }
    // How the status shown under a property ("printerStatus" or "status") is drawn.
    KvxStatusLook shownLook(const QString &propertyName) const;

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

    void addField(class QFormLayout *form, const QString &label, const QString &propertyName, QLabel *icon = nullptr);
    void showLook(QLabel *icon, QLabel *text, KvxStatusLook look);
    void connectChangeSignals();
    QString valueText(const QString &propertyName) const;
    bool hasProperty(const char *propertyName) const;
    void usbISerialClicked(bool checked);
    void ownershipClicked();

    QPointer<KvxPrinter> m_printer;
    QString m_absentTitle;
    QString m_absentText;
    QList<QMetaObject::Connection> m_printerConnections;
    QList<Field> m_fields;
    QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_printerStatusIcon = nullptr;
    QLabel *m_printerStatusValue = nullptr;
    KvxStatusLook m_statusLook = KvxStatusLook::Plain;
    KvxStatusLook m_printerStatusLook = KvxStatusLook::Plain;
    PrinterActions *m_actions = nullptr;
    QToolButton *m_actionsButton = nullptr;
    QWidget *m_busyIndicator = nullptr;
    QProgressBar *m_busyBar = nullptr;
    QLabel *m_packageNote = nullptr;
    QCheckBox *m_usbISerialSwitch = nullptr;
    QCheckBox *m_ownershipSwitch = nullptr;
    QLabel *m_ownershipWarning = nullptr;
};
