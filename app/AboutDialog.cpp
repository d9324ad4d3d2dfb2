#include "AboutDialog.h"

#include "base/MOBREL_Base.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("About KVX Printer Utility"));

    auto *icon = new QLabel(this);
    const QIcon applicationIcon = QApplication::windowIcon();
    if (!applicationIcon.isNull())
        icon->setPixmap(applicationIcon.pixmap(72, 72));

    auto *title = new QLabel(titleText(), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *version = new QLabel(versionText(), this);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *purpose = new QLabel(tr("Watches, updates and maintains the KVX family of USB dye-sublimation photo printers."),
                               this);
    purpose->setWordWrap(true);

    m_banner = new QPlainTextEdit(this);
    m_banner->setObjectName(QStringLiteral("startupBanner"));
    m_banner->setReadOnly(true);
    m_banner->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_banner->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_banner->setPlainText(MOBREL_Base::startupInfo());
    const QFontMetrics metrics(m_banner->font());
    m_banner->setMinimumWidth(metrics.horizontalAdvance(QString(82, QLatin1Char('^'))));
    m_banner->setFixedHeight(metrics.lineSpacing() * 6 + 12);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(purpose);
    auto *header = new QHBoxLayout;
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_banner);
    layout->addWidget(buttons);
}

QString AboutDialog::titleText()
{
    return QStringLiteral("KVX Printer Utility");
}

QString AboutDialog::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return tr("Version %1").arg(version.isEmpty() ? tr("unknown") : version);
}

QString AboutDialog::bannerText() const
{
    return m_banner->toPlainText();
}
