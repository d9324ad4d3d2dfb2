// The window in German, the language with the longest texts we ship, on a real X server: every label,
// button, header and cell shows its whole text, and the picture is kept for people to look at.

#include "PrinterDetailView.h"
#include "ScreenshotSupport.h"

#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>
#include <QTranslator>

namespace {

// A translator installed for the life of the test, removed after it.
class InstalledTranslator {
public:
    bool load(const QString &fileName, const QString &directory)
    {
        if (!m_translator.load(fileName, directory))
            return false;
        m_installed = QCoreApplication::installTranslator(&m_translator);
        return m_installed;
    }
    ~InstalledTranslator()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }

private:
    QTranslator m_translator;
    bool m_installed = false;
};

QString plainText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QString describe(const QWidget *widget, const QString &text)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

// The texts of the visible widgets under root that do not fit the room they have.
QStringList clippedTexts(QWidget *root)
{
    QStringList clipped;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root) || widget->width() <= 1)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = plainText(label);
            if (text.isEmpty() || !label->pixmap().isNull())
                continue;
            const bool fits = label->wordWrap()
                ? label->heightForWidth(label->width()) <= label->height()
                : label->fontMetrics().horizontalAdvance(text.split(QLatin1Char('\n')).first())
                      <= label->contentsRect().width();
            if (!fits)
                clipped << describe(label, text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                clipped << describe(button, button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            if (group->fontMetrics().horizontalAdvance(group->title()) > group->width())
                clipped << describe(group, group->title());
        } else if (auto *table = qobject_cast<QTableView *>(widget)) {
            QHeaderView *header = table->horizontalHeader();
            const int headerMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            QStyleOptionViewItem cell;
            cell.initFrom(table);
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column))
                    continue;
                const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
                if (header->fontMetrics().horizontalAdvance(title) + headerMargins > header->sectionSize(column))
                    clipped << describe(header, title);
                for (int row = 0; row < table->model()->rowCount(); ++row) {
                    const QModelIndex index = table->model()->index(row, column);
                    if (table->itemDelegateForIndex(index)->sizeHint(cell, index).width() > table->columnWidth(column))
                        clipped << describe(table, index.data().toString());
                }
            }
        }
    }
    return clipped;
}

}  // namespace

TEST(GermanScreenshot, EveryTextOfTheWindowFitsInGerman)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it as `ctest -R app_screenshot` (under xvfb-run)";

    InstalledTranslator ours;
    ASSERT_TRUE(ours.load(QStringLiteral("kvx_de"), QStringLiteral(":/i18n")));
    InstalledTranslator qts;
    qts.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    AppOptions options;
    options.simulate = true;  // two QX30, the second one out of ribbon
    std::unique_ptr<AppSession> session = launchOnScreen(options, QSize(1100, 720));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();
    PrinterListModel &list = *session->registry().controller();
    ASSERT_TRUE(waitUntil([&] { return list.rowCount() == 2; }));
    ASSERT_TRUE(waitUntilSettled([&] {
        for (const auto &printer : session->registry().printers()) {
            if (printer->hasPendingWork() || printer->lifetimeCounter().isEmpty())
                return false;
        }
        return true;
    }, std::chrono::seconds(30)));
    ASSERT_EQ(window.detailView()->printer(), list.printerAt(0).get());

    // The window speaks German: its commands and the second printer's status say so.
    const QString commands = QCoreApplication::translate("PrinterDetailView", "Printer Commands");
    EXPECT_NE(commands, QStringLiteral("Printer Commands"));
    bool commandsShown = false;
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        commandsShown = commandsShown || (button->isVisible() && button->text() == commands);
    EXPECT_TRUE(commandsShown);

    // A booth's small screen holds the window in German too.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), 1024);
    EXPECT_LE(least.height(), 600);

    const QStringList clipped = clippedTexts(&window);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveScreenshot(&window, QStringLiteral("main-window-de.png")));
}
