#include "QtAlertPresenter.h"

#include "AlertSubject.h"
#include "SvgPixmap.h"

#include "diagnostics/LogLine.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Resources.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace {

const char *const kReturnCodeProperty = "kvxAlertReturnCode";
const char *const kSheetNumberProperty = "kvxSheetNumber";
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
        QPixmap picture = SvgPixmap::render(Resources::imagePath(alert.iconName), kIconSize, ratio);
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

// Whether the user is with the application: it was active and another application is now (a booth's
// own program in front), or its window is minimised. Tells when the user is back. An application
// that was never active (a window nobody has focused yet, a screen without a window manager) counts
// as attended: nothing would ever show otherwise.
class UserPresence : public QObject {
public:
    explicit UserPresence(std::function<void()> returned) : m_returned(std::move(returned))
    {
        m_wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            m_wasActive = true;
            tellIfBack();
        });
    }

    void watch(QWidget *window)
    {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window)
            m_window->installEventFilter(this);
    }

    bool isAway() const
    {
        if (m_window && m_window->isMinimized())
            return true;
        return m_wasActive && QGuiApplication::applicationState() != Qt::ApplicationActive;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange)
            QTimer::singleShot(0, this, [this] { tellIfBack(); });
        return false;
    }

private:
    void tellIfBack()
    {
        if (!isAway())
            m_returned();
    }

    std::function<void()> m_returned;
    QPointer<QWidget> m_window;
    bool m_wasActive = false;
};

QtAlertPresenter::QtAlertPresenter() : m_presence(std::make_unique<UserPresence>([this] { userReturned(); })) {}

QtAlertPresenter::~QtAlertPresenter() = default;

void QtAlertPresenter::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
    m_presence->watch(window);
}

bool QtAlertPresenter::userIsAway() const
{
    return m_presence->isAway();
}

void QtAlertPresenter::userReturned()
{
    const QList<WaitingSheet> waiting = std::exchange(m_waitingSheets, {});
    for (const WaitingSheet &sheet : waiting)
        beginSheetOnMainThread(sheet.number, sheet.alert, sheet.endHandler);
}

void QtAlertPresenter::returnKeyboard()
{
    // Closed while the user is at another application (by the program): the keyboard stays there.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    m_sheets.removeAll(QPointer<QMessageBox>());
    for (qsizetype i = m_sheets.size() - 1; i >= 0; --i) {
        QMessageBox *sheet = m_sheets.at(i);
        if (sheet->isVisible()) {
            sheet->raise();
            sheet->activateWindow();
            return;
        }
    }
    // Without this the keyboard goes where the window system puts it: with no window manager (a
    // kiosk) that is nowhere, and the application would count as left.
    if (m_mainWindow && m_mainWindow->isVisible() && !m_mainWindow->isMinimized())
        m_mainWindow->activateWindow();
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
    returnKeyboard();
    return result;
}

void QtAlertPresenter::beginSheet(const Alert &alert, EndHandler endHandler)
{
    if (!MainQueue::isMainThread()) {
        MainQueue::async([this, alert, endHandler = std::move(endHandler)]() mutable {
            beginSheetOnMainThread(++m_lastSheetNumber, alert, std::move(endHandler));
        });
        return;
    }
    beginSheetOnMainThread(++m_lastSheetNumber, alert, std::move(endHandler));
}

int QtAlertPresenter::openSheet(const Alert &alert, EndHandler endHandler)
{
    const int number = ++m_lastSheetNumber;
    beginSheetOnMainThread(number, alert, std::move(endHandler));
    return number;
}

void QtAlertPresenter::withdrawSheet(int sheet)
{
    for (qsizetype i = 0; i < m_waitingSheets.size(); ++i) {
        if (m_waitingSheets.at(i).number != sheet)
            continue;
        const WaitingSheet waiting = m_waitingSheets.takeAt(i);
        if (waiting.endHandler) {
            // The answer a dismissed box gives.
            const std::unique_ptr<QMessageBox> box(createMessageBox(waiting.alert, nullptr));
            waiting.endHandler(resultOf(box.get()));
        }
        return;
    }
    for (const QPointer<QMessageBox> &box : std::as_const(m_sheets)) {
        if (box && box->property(kSheetNumberProperty).toInt() == sheet) {
            box->done(QDialog::Rejected);
            return;
        }
    }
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

void QtAlertPresenter::beginSheetOnMainThread(int number, const Alert &alert, EndHandler endHandler)
{
    // A sheet asked for before its window is on screen (an interrupted update found at start-up)
    // waits for it, so that it opens centred on the window rather than wherever the screen puts it.
    if (m_mainWindow && !m_mainWindow->isVisible()) {
        m_waitingSheets.append({number, alert, std::move(endHandler)});
        new WhenShown(m_mainWindow.data(), [this] { userReturned(); });
        return;
    }
    // The user is at another application, or the window is minimised: the sheet waits for the
    // user's return rather than take the keyboard or bring the window back (a desktop notification
    // tells of an update's end meanwhile).
    if (m_presence->isAway()) {
        m_waitingSheets.append({number, alert, std::move(endHandler)});
        return;
    }
    QMessageBox *box = createMessageBox(alert, m_mainWindow.data());
    box->setProperty(kSheetNumberProperty, number);
    // The presenter's own object as the context: a box that outlives the presenter answers nobody.
    QObject::connect(box, &QDialog::finished, m_presence.get(), [this, box, endHandler = std::move(endHandler)] {
        const AlertResult result = resultOf(box);
        m_sheets.removeAll(QPointer<QMessageBox>(box));
        box->deleteLater();
        returnKeyboard();
        if (endHandler)
            endHandler(result);
    });
    m_sheets.append(box);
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
    QObject::connect(box, &QDialog::finished, m_presence.get(), [this, box] {
        m_notices.removeAll(QPointer<QMessageBox>(box));
        box->deleteLater();
        returnKeyboard();
    });
    m_notices.append(box);
    box->show();
}
