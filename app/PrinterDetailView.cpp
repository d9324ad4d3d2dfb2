/*
 * Shows one printer in a pane: its picture, model title, manufacturer and USB serial line, USB
 * status, an update-running indicator, a note on a missing firmware package, a form of values and
 * two switches. The form's values are read by name through Qt's meta-properties of KvxPrinter, so
 * a value this printer class does not offer shows the em dash and a tooltip instead. setPrinter
 * drops the old printer's connections, passes the printer to the pane's own PrinterActions (its
 * menu sits on the title's button) and connects the printer's change and destruction to refresh.
 * refresh rebuilds every widget from the printer each time; with no printer it shows the absent
 * title and text and disables the whole pane. The switches send the click to the printer and then
 * show only what the printer reports.
 */
#include "PrinterDetailView.h"

#include "printers/protocol/KvxStatus.h"

#include "MaintenanceCommands.h"
#include "PrinterActions.h"
#include "StatusLookStyle.h"

#include "printers/package/KvxFirmwarePackage.h"
#include "SvgPixmap.h"

#include "printers/device/KvxPrinter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The picture label has this fixed size, and the SVG is rendered for it at the screen's device
// pixel ratio, so the layout does not move between printers.
const QSize kPictureSize(180, 180);
const QSize kStatusIconSize(16, 16);

// Hidden until showLook gets a look other than Plain; the fixed size keeps the text beside it from
// shifting when the icon appears.
QLabel *makeStatusIcon(QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setFixedSize(kStatusIconSize);
    icon->setVisible(false);
    return icon;
}

QLabel *makeValueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Values come from the printer: never markup, and users may copy them (serial numbers).
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A value as one bounded line of plain text.
QString displayable(QString text)
{
    // Control characters become spaces first, so simplified() then folds them with other
    // whitespace: "AB\n\tC" becomes "AB C".
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    text = text.simplified();
    // Keeps kMaximumValueLength - 1 characters and adds an ellipsis, so a cut value is exactly
    // kMaximumValueLength long.
    if (text.size() > PrinterDetailView::kMaximumValueLength)
        text = text.left(PrinterDetailView::kMaximumValueLength - 1) + QChar(0x2026);
    return text;
}

}  // namespace

PrinterDetailView::PrinterDetailView(QWidget *parent) : QWidget(parent)
{
    m_picture = new QLabel(this);
    m_picture->setFixedSize(kPictureSize);
    m_picture->setAlignment(Qt::AlignCenter);

    m_title = makeValueLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle = makeValueLabel(this);
    m_status = makeValueLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_statusIcon = makeStatusIcon(this);
    m_printerStatusIcon = makeStatusIcon(this);

    // No shortcuts here: the window's own set carries them, and only one set in a window may.
    m_actions = new PrinterActions(this, PrinterActions::Shortcuts::None);
    m_actionsButton = new QToolButton(this);
    m_actionsButton->setObjectName(QStringLiteral("printerActionsButton"));
    m_actionsButton->setText(tr("Printer Commands"));
    m_actionsButton->setAccessibleName(tr("Printer Commands"));
    m_actionsButton->setToolTip(tr("Update, reset counters, switch USB serial-number reporting, refresh or re-enumerate this printer."));
    // The menu is parented to the button and its actions are bound to this pane's printer, not to
    // the window's selection.
    m_actionsButton->setMenu(m_actions->createPrinterMenu(m_actionsButton));
    m_actionsButton->setPopupMode(QToolButton::InstantPopup);
    m_actionsButton->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_busyIndicator = new QWidget(this);
    auto *busyLayout = new QHBoxLayout(m_busyIndicator);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    m_busyBar = new QProgressBar(m_busyIndicator);
    m_busyBar->setRange(0, 0);  // no known end: a running indicator
    m_busyBar->setTextVisible(false);
    m_busyBar->setMaximumWidth(160);
    m_busyBar->setAccessibleName(tr("Firmware update under way"));
    busyLayout->addWidget(m_busyBar);
    busyLayout->addWidget(new QLabel(tr("A firmware update is working on this printer. Keep it connected and switched on."),
                                     m_busyIndicator),
                          1);
    m_busyIndicator->setVisible(false);

    // Why Update Firmware… is not offered for this printer's model, and what to do about it.
    m_packageNote = makeValueLabel(this);
    m_packageNote->setObjectName(QStringLiteral("packageNote"));
    m_packageNote->setWordWrap(true);
    m_packageNote->setVisible(false);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    addField(form, tr("Printer status:"), QStringLiteral("printerStatus"), m_printerStatusIcon);
    // Takes the label that addField has just appended, so it must follow that call directly;
    // showLook tints this label.
    m_printerStatusValue = m_fields.last().value;
    // Each name must match a Qt property of the printer class: valueText reads the value by that
    // name.
    addField(form, tr("Firmware version:"), QStringLiteral("firmwareVersion"));
    addField(form, tr("Printer serial number:"), QStringLiteral("printerSerialNumber"));
    addField(form, tr("Color table version:"), QStringLiteral("colorTableVersion"));
    addField(form, tr("Color table checksum:"), QStringLiteral("colorTableChecksum"));
    addField(form, tr("Lifetime counter:"), QStringLiteral("lifetimeCounter"));

    m_usbISerialSwitch = new QCheckBox(tr("Report a unique USB serial number"), this);
    m_usbISerialSwitch->setObjectName(QStringLiteral("usbISerialSwitch"));
    // clicked, not toggled: the setChecked calls in refresh do not emit it, so showing the
    // printer's state never switches anything.
    connect(m_usbISerialSwitch, &QCheckBox::clicked, this, &PrinterDetailView::usbISerialClicked);
    form->addRow(tr("USB serial number:"), m_usbISerialSwitch);

    m_ownershipSwitch = new QCheckBox(tr("Held open by this application"), this);
    m_ownershipSwitch->setObjectName(QStringLiteral("ownershipSwitch"));
    // refresh maps isOwnedValue to the three states: 1 checked, 0 unchecked, any other value
    // partly checked.
    m_ownershipSwitch->setTristate(true);  // partly: another application holds the printer
    // ownershipClicked ignores the box's new state and works from the printer's own value.
    connect(m_ownershipSwitch, &QCheckBox::clicked, this, &PrinterDetailView::ownershipClicked);
    form->addRow(tr("USB interface:"), m_ownershipSwitch);
    // Holding the interface is one click; what it costs must be in view while it lasts.
    m_ownershipWarning = new QLabel(tr("Nothing prints on this printer while it is held open: the print spooler "
                                       "cannot reach it. Clear the box to print again."),
                                    this);
    m_ownershipWarning->setObjectName(QStringLiteral("ownershipWarning"));
    m_ownershipWarning->setTextFormat(Qt::PlainText);
    m_ownershipWarning->setWordWrap(true);
    m_ownershipWarning->setVisible(false);
    form->addRow(QString(), m_ownershipWarning);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_actionsButton, 0, Qt::AlignTop);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_statusIcon);
    statusRow->addWidget(m_status);
    statusRow->addStretch(1);

    auto *text = new QVBoxLayout;
    text->addLayout(titleRow);
    text->addWidget(m_subtitle);
    text->addLayout(statusRow);
    text->addWidget(m_busyIndicator);
    text->addWidget(m_packageNote);
    text->addSpacing(8);
    text->addLayout(form);
    text->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
    layout->addSpacing(12);
    layout->addLayout(text, 1);

    // With no printer yet, this shows the absent state and leaves the pane disabled.
    refresh();
}

// Fields go into m_fields in form order; refresh fills them in that order and shownValue looks
// them up by name.
void PrinterDetailView::addField(QFormLayout *form, const QString &label, const QString &propertyName, QLabel *icon)
{
    QLabel *value = makeValueLabel(this);
    value->setObjectName(propertyName);
    if (icon) {
        auto *row = new QHBoxLayout;
        row->addWidget(icon);
        row->addWidget(value);
        row->addStretch(1);
        form->addRow(label, row);
    } else {
        form->addRow(label, value);
    }
    m_fields.append(Field{propertyName, value});
}

void PrinterDetailView::showLook(QLabel *icon, QLabel *text, KvxStatusLook look)
{
    // Plain is the only look without an icon or tint; every other look gets both.
    const bool flagged = look != KvxStatusLook::Plain;
    icon->setPixmap(flagged ? StatusLookStyle::icon(look).pixmap(kStatusIconSize, devicePixelRatioF()) : QPixmap());
    icon->setVisible(flagged);
    icon->setToolTip(StatusLookStyle::description(look));
    // The tint sits behind the text only; the text keeps the palette's own colour.
    text->setAutoFillBackground(flagged);
    text->setContentsMargins(flagged ? QMargins(4, 1, 4, 1) : QMargins());
    QPalette textPalette = palette();
    if (flagged)
        textPalette.setColor(QPalette::Window, StatusLookStyle::background(look, palette()));
    text->setPalette(textPalette);
}

// Gives the looks worked out by the last refresh. Only these two names have a look; every other
// field is Plain.
KvxStatusLook PrinterDetailView::shownLook(const QString &propertyName) const
{
    if (propertyName == QLatin1String("printerStatus"))
        return m_printerStatusLook;
    if (propertyName == QLatin1String("status"))
        return m_statusLook;
    return KvxStatusLook::Plain;
}

QString PrinterDetailView::placeholder()
{
    return QString(QChar(0x2014));  // an em dash
}

void PrinterDetailView::setPrinter(KvxPrinter *printer)
{
    // Returns early for the same non-null printer, or for null when no connections are left. Null
    // with connections still stored goes on, so they get disconnected.
    if (m_printer == printer && (printer || m_printerConnections.isEmpty()))
        return;
    // Without this the old printer's changed signal would go on refreshing the pane with another
    // printer's values.
    for (const QMetaObject::Connection &connection : std::as_const(m_printerConnections))
        disconnect(connection);
    m_printerConnections.clear();
    m_printer = printer;
    m_actions->setPrinter(printer);
    connectChangeSignals();
    refresh();
}

KvxPrinter *PrinterDetailView::printer() const
{
    return m_printer.data();
}

QString PrinterDetailView::titleText() const
{
    return m_title->text();
}

void PrinterDetailView::setAbsentText(const QString &title, const QString &text)
{
    if (m_absentTitle == title && m_absentText == text)
        return;
    m_absentTitle = title;
    m_absentText = text;
    // The absent texts show only while there is no printer, so a change with a printer attached
    // waits for the next time it is detached.
    if (!m_printer)
        refresh();
}

// Every field the printer announces brings the whole view up to date: it is a handful of labels, and
// the commands' state follows the USB state and the update.
void PrinterDetailView::connectChangeSignals()
{
    if (!m_printer)
        return;
    m_printerConnections << connect(m_printer.data(), &UsbPrinter::changed, this, &PrinterDetailView::refresh);
    // Emptying the list here means a later setPrinter(nullptr) returns early instead of
    // disconnecting connections that are already gone.
    m_printerConnections << connect(m_printer.data(), &QObject::destroyed, this, [this] {
        m_printerConnections.clear();
        refresh();
    });
}

bool PrinterDetailView::hasProperty(const char *propertyName) const
{
    // False with no printer. With a printer, it checks the class's meta-object, so a field whose
    // property is missing gets the "cannot read" tooltip.
    return m_printer && m_printer->metaObject()->indexOfProperty(propertyName) >= 0;
}

QString PrinterDetailView::valueText(const QString &propertyName) const
{
    if (!m_printer)
        return placeholder();
    // An unknown property name gives an invalid QVariant, which becomes empty text and then the
    // placeholder.
    const QVariant value = m_printer->property(propertyName.toLatin1().constData());
    QString text = value.isValid() ? displayable(value.toString()) : QString();
    // Status texts are kept in English (the log and JSON use them) and shown in the user's language.
    if (propertyName == QLatin1String("printerStatus"))
        text = displayStatusText(text);
    else if (propertyName == QLatin1String("status"))
        text = UsbPrinter::displayUsbStatus(text);
    return text.isEmpty() ? placeholder() : text;
}

QString PrinterDetailView::shownValue(const QString &propertyName) const
{
    // Gives the text as the last refresh showed it. Names not in the form, such as "status", are
    // read fresh from the printer.
    for (const Field &field : m_fields) {
        if (field.propertyName == propertyName)
            return field.value->text();
    }
    return valueText(propertyName);
}

void PrinterDetailView::refresh()
{
    KvxPrinter *printer = m_printer.data();
    // Disabling the pane also disables the commands button and both switches while no printer is
    // attached.
    setEnabled(printer != nullptr);

    m_printerStatusLook = printer ? lookForStatus(printer->reportedStatus()) : KvxStatusLook::Plain;
    m_statusLook = printer ? lookForInterfaceStatus(printer->usbStatus()) : KvxStatusLook::Plain;
    showLook(m_printerStatusIcon, m_printerStatusValue, m_printerStatusLook);
    showLook(m_statusIcon, m_status, m_statusLook);

    for (const Field &field : std::as_const(m_fields)) {
        field.value->setText(valueText(field.propertyName));
        field.value->setToolTip(printer && !hasProperty(field.propertyName.toLatin1().constData())
                                    ? tr("This version cannot read this value from the printer.")
                                    : QString());
    }

    // The switches are set back so the pane does not keep the previous printer's state.
    if (!printer) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QString());
        m_title->setText(m_absentTitle.isEmpty() ? tr("No printer selected") : m_absentTitle);
        m_subtitle->setText(m_absentText);
        m_status->clear();
        m_busyIndicator->setVisible(false);
        m_packageNote->setVisible(false);
        m_usbISerialSwitch->setChecked(false);
        m_ownershipSwitch->setCheckState(Qt::Unchecked);
        return;
    }

    m_picture->setAccessibleName(tr("Picture of the %1").arg(displayable(printer->model())));
    const QPixmap picture = SvgPixmap::render(printer->imagePath(), kPictureSize, devicePixelRatioF());
    // A model without a picture file, or one that does not render, shows the words "No picture"
    // instead of an empty frame.
    if (picture.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(tr("No picture"));
    } else {
        m_picture->setPixmap(picture);
    }

    const QString model = displayable(printer->model());
    m_title->setText(model.isEmpty() ? tr("Unknown model") : model);
    const QString manufacturer = displayable(printer->manufacturer());
    const QString serial = displayable(printer->serialNumberUSB());
    m_subtitle->setText((manufacturer.isEmpty() ? tr("Unknown manufacturer") : manufacturer) + QStringLiteral("  \u00b7  ")
                        + (serial.isEmpty() ? tr("no USB serial number") : tr("USB serial number %1").arg(serial)));
    m_status->setText(tr("USB status: %1").arg(valueText(QStringLiteral("status"))));

    // Either flag locks both switches, but the busy indicator shows only for updateInProgress.
    const bool updating = printer->updateInProgress() || printer->inFirmwareUpdate();
    m_busyIndicator->setVisible(printer->updateInProgress());
    // An empty reason means a package is installed for the model, and the note is hidden.
    const QString packageProblem = KvxFirmwarePackage::unavailableReason(printer->model());
    m_packageNote->setText(packageProblem);
    m_packageNote->setVisible(!packageProblem.isEmpty());

    // The switch can act only if the property exists and is writable. Otherwise it stays unchecked
    // and disabled, with a tooltip that says why.
    const bool canSwitchSerial = hasProperty("usbISerial")
        && printer->metaObject()->property(printer->metaObject()->indexOfProperty("usbISerial")).isWritable();
    m_usbISerialSwitch->setChecked(canSwitchSerial && printer->property("usbISerial").toBool());
    m_usbISerialSwitch->setEnabled(canSwitchSerial && !updating);
    m_usbISerialSwitch->setToolTip(canSwitchSerial
                                       ? tr("Lets the computer tell identical printers apart. The printer takes the "
                                            "change after it is switched off and on again; its print queues are "
                                            "then set up anew.")
                                       : tr("This version cannot switch USB serial-number reporting yet."));

    const qint64 owned = printer->isOwnedValue();
    // Example: isOwnedValue -1 (another application holds the printer) gives partly checked, and
    // the tooltip below names the other holder.
    m_ownershipSwitch->setCheckState(owned == 1 ? Qt::Checked : owned == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    m_ownershipSwitch->setToolTip(owned < 0 ? tr("Another application holds this printer.")
                                            : tr("Holds the printer's USB interface open, so no other application can use it."));
    m_ownershipSwitch->setEnabled(!updating);
    m_ownershipWarning->setVisible(owned == 1);
}

void PrinterDetailView::usbISerialClicked(bool checked)
{
    // The QPointer makes sure a printer that is already gone is skipped rather than passed on.
    QPointer<KvxPrinter> printer = m_printer;
    if (printer)
        MaintenanceCommands::switchUsbSerialNumber(printer.data(), checked);
    // The switch shows what the printer reports; that changes when the printer answers.
    refresh();
}

void PrinterDetailView::ownershipClicked()
{
    QPointer<KvxPrinter> printer = m_printer;
    if (printer)
        printer->setIsOwned(printer->isOwnedValue() == 1 ? 0 : 1);
    // The box goes back to what the printer reports; it shows the new state only once the
    // printer's change arrives.
    refresh();
}
