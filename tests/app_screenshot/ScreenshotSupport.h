#pragma once

// What the tests of the window on a real X server share (the screenshots, and the screen-reader test):
// the window on emulated printers, an update started as a person starts it, where the pictures go,
// and a rough check that one shows more than a blank or single-colour window.

#include "AppSession.h"
#include "MainWindow.h"
#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>
#include <QTranslator>
#include <QTest>
#include <QWindow>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

// Distinct colours on a coarse grid of the image.
inline int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

inline QString artifactsDirectory()
{
    const QString configured = qEnvironmentVariable("KVX_ARTIFACTS_DIR");
    return configured.isEmpty() ? QStringLiteral(KVX_BINARY_DIR "/artifacts") : configured;
}

// The application as `kvx-printer-utility` runs it with these options, launched, its window of that
// size on screen. Null (and a test failure) when it cannot open.
inline std::unique_ptr<AppSession> launchOnScreen(const AppOptions &options, const QSize &size)
{
    QString error;
    std::unique_ptr<AppSession> session = AppSession::open(options, &error);
    EXPECT_TRUE(session) << error.toStdString();
    if (!session)
        return nullptr;
    session->launch(qApp);
    session->window().resize(size);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&session->window(), 10000));
    return session;
}

// The options of a run on emulated printers: the setup, and the models it drives.
inline AppOptions simulatedOptions(const QString &setup, const QStringList &models)
{
    AppOptions options;
    options.simulate = true;
    options.simSetup = setup;
    options.models = models;
    return options;
}

// Whether the list shows `rows` printers, each of which answered its probe (its firmware version is
// known), within 30 seconds.
inline bool waitForProbedRows(const PrinterListModel &list, int rows)
{
    return waitUntil([&] {
        if (list.rowCount() != rows)
            return false;
        for (int row = 0; row < rows; ++row) {
            const std::shared_ptr<KvxPrinter> printer = list.printerAt(row);
            if (!printer || printer->isProbing() || printer->firmwareVersion().isEmpty())
                return false;
        }
        return true;
    }, std::chrono::seconds(30));
}

// The visible message box showing the text, or null.
inline QMessageBox *visibleBoxWithText(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

// Update Firmware… from a row's menu, confirmed with the warning sheet's second button.
inline void startUpdateFromRow(MainWindow &window, int row)
{
    QMenu *menu = window.popUpPrinterMenu(row, window.mapToGlobal(QPoint(200, 200)));
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Update Firmware")))
            action->trigger();
    menu->close();
    QMessageBox *confirmation = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        confirmation = visibleBoxWithText(QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?"));
        return confirmation != nullptr;
    }));
    confirmation->buttons().value(1)->click();
}

// Saves what the X server shows of a window, once its painting reached it (a blank or black grab has
// one or two colours), as artifacts/<name>.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    QImage image;
    const bool painted = waitUntil([&] {
        image = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
        return colourCount(image) > 20;
    });
    ASSERT_TRUE(painted) << name.toStdString() << ": " << colourCount(image);
    ASSERT_TRUE(QDir().mkpath(artifactsDirectory()));
    const QString path = artifactsDirectory() + QLatin1Char('/') + name;
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    std::printf("screenshot: %s\n", qPrintable(path));
}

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

inline QString plainText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

inline QString describe(const QWidget *widget, const QString &text)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

// The texts of the visible widgets under root that do not fit the room they have.
inline QStringList clippedTexts(QWidget *root)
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

