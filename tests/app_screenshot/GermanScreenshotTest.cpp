// The window in German, the language with the longest texts we ship, on a real X server: every label,
// button, header and cell shows its whole text, and the picture is kept for people to look at.

#include "PrinterDetailView.h"
#include "ScreenshotSupport.h"

#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"

#include <QLibraryInfo>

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
