#include "QtAlertPresenter.h"

#include "AlertSubject.h"
#include "SvgPixmap.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

const char *const kReturnCodeProperty = "kvxAlertReturnCode";
const QSize kIconSize(64, 64);
// Alert texts are ours, but some carry values a printer reported; a screenful is the most we show.
constexpr qsizetype kMaximumTextLength = 2000;

QString bounded(const QString &text)
{
    if (text.size() <= kMaximumTextLength)
        return text;
    return text.left(kMaximumTextLength) + QChar(0x2026);
}

QPixmap iconFor(const Alert &alert)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    if (!alert.iconName.isEmpty()) {
        const QPixmap picture = SvgPixmap::render(Resources::imagePath(alert.iconName), kIconSize, ratio);
        if (!picture.isNull())
            return picture;
    }
    const QIcon applicationIcon = QApplication::windowIcon();
    if (!applicationIcon.isNull())
        return applicationIcon.pixmap(kIconSize, ratio);
    return QPixmap();
}

// The box of a notice that is on screen with the same texts, if any.
bool sameTexts(const QMessageBox *box, const Alert &alert)
{
    return box->text() == bounded(alert.messageText) && box->informativeText().startsWith(bounded(alert.informativeText));
}

}  // namespace

void QtAlertPresenter::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

QWidget *QtAlertPresenter::mainWindow() const
{
    return m_mainWindow.data();
}

QMessageBox *QtAlertPresenter::createMessageBox(const Alert &alert, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setWindowTitle(AlertSubject::windowTitleFor(alert));
    box->setTextFormat(Qt::PlainText);
    box->setText(bounded(alert.messageText));
    // The title may be cut short by the window manager: the box names its printer in its text too,
    // below the texts it was given, unless they name it already.
    QString informative = bounded(alert.informativeText);
    const QString printer = AlertSubject::nameFor(alert);
    if (!printer.isEmpty() && !alert.messageText.contains(printer) && !alert.informativeText.contains(printer))
        informative += (informative.isEmpty() ? QString() : QStringLiteral("\n\n")) + AlertSubject::printerLine(printer);
    if (!informative.isEmpty()) {
        box->setInformativeText(informative);
        // The informative label guesses rich text on its own; these texts are never markup.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }

    const QStringList titles = alert.buttons.isEmpty() ? QStringList{tr("OK")} : alert.buttons;
    QPushButton *escapeButton = nullptr;
    for (int i = 0; i < titles.size(); ++i) {
        QPushButton *button = box->addButton(titles.at(i), QMessageBox::ActionRole);
        button->setProperty(kReturnCodeProperty, kAlertFirstButtonReturn + i);
        if (i == 0)
            box->setDefaultButton(button);
        if (i == alert.cancelButton
            || (alert.cancelButton < 0 && !escapeButton
                && (titles.at(i).compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0 || titles.at(i) == tr("Cancel"))))
            escapeButton = button;
    }
    // Escape and closing the box answer as the first button, the one that starts nothing, unless the
    // alert names another.
    if (!escapeButton)
        escapeButton = box->defaultButton();
    box->setEscapeButton(escapeButton);

    const QPixmap icon = iconFor(alert);
    if (!icon.isNull())
        box->setIconPixmap(icon);

    if (alert.showsSuppressionButton) {
        const QString title = alert.suppressionButtonTitle.isEmpty()
            ? tr("Do not show this message again")
            : alert.suppressionButtonTitle;
        box->setCheckBox(new QCheckBox(title, box));
    }
    return box;
}

AlertResult QtAlertPresenter::resultOf(const QMessageBox *box)
{
    AlertResult result;
    const QAbstractButton *button = box->clickedButton();
    if (!button)
        button = box->escapeButton();
    if (button) {
        bool ok = false;
        const int code = button->property(kReturnCodeProperty).toInt(&ok);
        if (ok)
            result.returnCode = code;
    }
    result.suppressed = box->checkBox() && box->checkBox()->isChecked();
    return result;
}

AlertResult QtAlertPresenter::runModal(const Alert &alert)
{
    if (!MainQueue::isMainThread()) {
        AlertResult result;
        MainQueue::sync([&] { result = runModal(alert); });
        return result;
    }
    QWidget *parent = m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data() : nullptr;
    // The parent may go away while the box runs (the application quits): only a live box is asked.
    QPointer<QMessageBox> box = createMessageBox(alert, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    if (!box)
        return AlertResult{};
    const AlertResult result = resultOf(box);
    delete box.data();
    return result;
}

void QtAlertPresenter::beginSheet(const Alert &alert, EndHandler endHandler)
{
    if (!MainQueue::isMainThread()) {
        MainQueue::async([this, alert, endHandler = std::move(endHandler)]() mutable {
            beginSheetOnMainThread(alert, std::move(endHandler));
        });
        return;
    }
    beginSheetOnMainThread(alert, std::move(endHandler));
}

namespace {

// Runs an action once a window has been shown (and the event loop has placed it).
class WhenShown : public QObject {
public:
    WhenShown(QWidget *window, std::function<void()> action) : QObject(window), m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(m_action));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

}  // namespace

void QtAlertPresenter::beginSheetOnMainThread(const Alert &alert, EndHandler endHandler)
{
    // A sheet asked for before its window is on screen (an interrupted update found at start-up)
    // waits for it, so that it opens centred on the window rather than wherever the screen puts it.
    if (m_mainWindow && !m_mainWindow->isVisible()) {
        new WhenShown(m_mainWindow.data(), [this, alert, endHandler = std::move(endHandler)]() mutable {
            beginSheetOnMainThread(alert, std::move(endHandler));
        });
        return;
    }
    QMessageBox *box = createMessageBox(alert, m_mainWindow.data());
    QObject::connect(box, &QDialog::finished, box, [box, endHandler = std::move(endHandler)] {
        const AlertResult result = resultOf(box);
        box->deleteLater();
        if (endHandler)
            endHandler(result);
    });
    // Window-modal on the main window: the rest of the application goes on working.
    box->open();
}

void QtAlertPresenter::showNotice(const Alert &alert)
{
    if (!MainQueue::isMainThread()) {
        MainQueue::async([this, alert] { showNoticeOnMainThread(alert); });
        return;
    }
    showNoticeOnMainThread(alert);
}

void QtAlertPresenter::showNoticeOnMainThread(const Alert &alert)
{
    m_notices.removeAll(QPointer<QMessageBox>());
    for (const QPointer<QMessageBox> &notice : std::as_const(m_notices)) {
        if (sameTexts(notice, alert)) {
            notice->raise();
            return;
        }
    }
    if (m_notices.size() >= kMaximumNotices) {
        logLine(LogLevel::Warn, QStringLiteral("Too many notices are open; not showing: ") + bounded(alert.messageText));
        return;
    }
    QMessageBox *box = createMessageBox(alert, m_mainWindow.data());
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QDialog::finished, box, [this, box] {
        m_notices.removeAll(QPointer<QMessageBox>(box));
        box->deleteLater();
    });
    m_notices.append(box);
    box->show();
}
