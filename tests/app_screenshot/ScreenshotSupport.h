#pragma once

// What the tests of the window on a real X server share (the screenshots, and the screen-reader test):
// the window on emulated printers, an update started as a person starts it, where the pictures go,
// and a rough check that one shows more than a blank or single-colour window.

#include "AppSession.h"
#include "MainWindow.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QString>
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
