// A booth's small screen (1024x600) holds the window with an update's panel open, in every language we
// ship: the status bar stays on screen, the Status column in view, and no text of the panel is cut.
// A picture per language is kept for people to look at (artifacts/update-panel-<language>.png).

#include "ScreenshotSupport.h"
#include "UpdateProgressView.h"

#include "printers/device/KvxPrinter.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QLibraryInfo>
#include <QStatusBar>

namespace {

class BoothScreen : public testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(BoothScreen, TheWindowWithAnUpdatePanelFits1024x600)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it as `ctest -R app_screenshot` (under xvfb-run)";

    const QString language = QString::fromLatin1(GetParam());
    InstalledTranslator ours;
    InstalledTranslator qts;
    if (language != QLatin1String("en")) {
        ASSERT_TRUE(ours.load(QStringLiteral("kvx_") + language, QStringLiteral(":/i18n")));
        qts.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }

    // The second printer prints: its update waits for Idle, so the panel stays open while we look.
    std::unique_ptr<AppSession> session = launchOnScreen(
        simulatedOptions(QStringLiteral("QX30,QX10:status=00001"), {QStringLiteral("QX10"), QStringLiteral("QX30")}),
        QSize(1024, 600));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();
    PrinterListModel &list = *session->registry().controller();
    ASSERT_TRUE(waitForProbedRows(list, 2));
    const QString key = list.printerAt(1)->keyUSBdevice();

    QMenu *menu = window.popUpPrinterMenu(1, window.mapToGlobal(QPoint(200, 200)));
    ASSERT_NE(menu, nullptr);
    const QString updateCommand = QCoreApplication::translate("PrinterActions", "&Update Firmware…");
    QAction *update = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == updateCommand)
            update = action;
    ASSERT_NE(update, nullptr) << updateCommand.toStdString();
    update->trigger();
    menu->close();
    // The warning sheet: its second button starts the update, in any language.
    QMessageBox *confirmation = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible() && box->buttons().size() == 2)
                confirmation = box;
        }
        return confirmation != nullptr;
    }));
    confirmation->buttons().value(1)->click();

    UpdateProgressView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = window.updateViewFor(key);
        return view && view->isVisible() && view->shownStage() == KvxUpdateStage::WaitingForIdle;
    }, std::chrono::seconds(30)));

    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), 1024) << language.toStdString();
    EXPECT_LE(least.height(), 600) << language.toStdString();
    window.resize(1024, 600);
    ASSERT_TRUE(waitUntil([&] { return window.height() <= 600 && view->height() > 0; }));
    // The status bar and the Status column stay in view.
    EXPECT_TRUE(window.statusBar()->isVisible());
    EXPECT_LE(window.statusBar()->geometry().bottom(), window.height());
    auto *table = window.findChild<QTableView *>();
    ASSERT_NE(table, nullptr);
    const int statusRight = table->columnViewportPosition(PrinterListModel::StatusColumn)
        + table->columnWidth(PrinterListModel::StatusColumn);
    EXPECT_GT(table->columnWidth(PrinterListModel::StatusColumn), 0);
    EXPECT_LE(statusRight, table->viewport()->width()) << language.toStdString();

    const QStringList clipped = clippedTexts(view);
    EXPECT_TRUE(clipped.isEmpty()) << language.toStdString() << ":\n" << clipped.join(QLatin1Char('\n')).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveScreenshot(&window, QStringLiteral("update-panel-%1.png").arg(language)));

    // The run ends mid-update: the update is left for a resume, which this test does not want.
    session.reset();
    KvxUpdateJournal().remove(key);
}

INSTANTIATE_TEST_SUITE_P(EveryShippedLanguage, BoothScreen, testing::Values("en", "de", "fr", "es", "ja"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
