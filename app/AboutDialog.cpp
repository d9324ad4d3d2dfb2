/*
 * Builds the About box: an application icon beside a column of plain-text labels (title, version,
 * purpose, library versions, licence) with one OK button that accepts the dialog. The constructor
 * takes its texts from the static helpers, which can also be called on their own. The version,
 * libraries and licence labels carry object names so they can be looked up by name.
 */
#include "AboutDialog.h"

#include "session/UsbBackend.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Plain text keeps a version or a translation that contains markup characters shown literally.
// Word wrap lets long lines fit the dialog's 460-pixel minimum width, and mouse selection lets the
// user copy the version numbers.
QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("About KVX Printer Utility"));
    setAccessibleName(windowTitle());

    auto *icon = new QLabel(this);
    const QIcon applicationIcon = QApplication::windowIcon();
    // Without an application icon the label stays empty but still takes its place in the layout
    // and keeps its accessible name.
    if (!applicationIcon.isNull())
        icon->setPixmap(applicationIcon.pixmap(72, 72));
    icon->setAccessibleName(tr("KVX Printer Utility icon"));

    auto *title = textLabel(titleText(), this);
    QFont titleFont = title->font();
    // Only the title is enlarged, by a factor of 1.4: a 10-point base font becomes 14 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *version = textLabel(versionText(), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    auto *purpose = textLabel(
        tr("Watches, updates and maintains the KVX family of USB dye-sublimation photo printers."), this);
    auto *libraries = textLabel(librariesText(), this);
    libraries->setObjectName(QStringLiteral("aboutLibraries"));
    auto *licence = textLabel(licenceText(), this);
    licence->setObjectName(QStringLiteral("aboutLicence"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(purpose);
    texts->addSpacing(8);
    texts->addWidget(libraries);
    texts->addWidget(licence);
    auto *header = new QHBoxLayout;
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

QString AboutDialog::titleText()
{
    return QStringLiteral("KVX Printer Utility");
}

QString AboutDialog::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    //: Stands for the version number when the build carries none ("Version unknown").
    const QString unknown = tr("unknown");
    // An application version that was never set comes back empty and gives "Version unknown". The
    // word is translated on its own so a translator can place it.
    return tr("Version %1").arg(version.isEmpty() ? unknown : version);
}

QString AboutDialog::librariesText()
{
    // QT_VERSION_STR is the Qt the program was compiled against, and qVersion() is the Qt library
    // loaded at run time. The two can differ, so both are shown.
    return tr("Built with Qt %1, running with Qt %2 and libusb %3.")
        .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()), UsbBackend::libusbVersion());
}

QString AboutDialog::licenceText()
{
    // As the package's copyright file says.
    return tr("Copyright \u00a9 2026 KVX Printer Utility developers. The authors have not yet published a licence "
              "for this software; ask them for the terms under which it may be used and passed on.");
}
