#include "AppSessionFixture.h"

#include "AlertSubject.h"
#include "MaintenanceCommands.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

class PrinterRowActionsTest : public AppSessionFixture {
protected:
    void TearDown() override
    {
        for (QMenu *menu : session->window().findChildren<QMenu *>(QStringLiteral("printerRowMenu")))
            menu->close();
        AppSessionFixture::TearDown();
    }

    // The emulator behind a row's printer.
    EmulatedPrinter &emulatedAt(int row) const
    {
        for (const std::shared_ptr<EmulatedPrinter> &emulated : session->backend().emulatedPrinters()) {
            if (emulated->setup().locationId == printerAt(row)->locationID())
                return *emulated;
        }
        ADD_FAILURE() << "no emulator for row " << row;
        return *session->backend().emulatedPrinters().front();
    }

    void waitUntilProbed(int rows)
    {
        for (int row = 0; row < rows; ++row) {
            KvxPrinter *printer = printerAt(row);
            ASSERT_TRUE(waitUntilSettled([&] {
                return !printer->hasPendingWork()
                    && !printer->firmwareVersion().isEmpty();
            })) << row;
        }
    }

    QPoint rowCenter(int row) const
    {
        return table().visualRect(list().index(row, PrinterListModel::ModelColumn)).center();
    }

    // A right click on the row as the window gets it: the press and release, then the menu request.
    QMenu *rightClickRow(int row)
    {
        QWidget *viewport = table().viewport();
        const QPoint position = rowCenter(row);
        QTest::mousePress(viewport, Qt::RightButton, {}, position);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, position);
        QContextMenuEvent request(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
        QApplication::sendEvent(viewport, &request);
        QMenu *shown = nullptr;
        for (QMenu *menu : session->window().findChildren<QMenu *>(QStringLiteral("printerRowMenu"))) {
            if (menu->isVisible())
                shown = menu;
        }
        return shown;
    }

    static QAction *actionTitled(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->findChildren<QAction *>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(PrinterRowActionsTest, RowMenuActsOnItsPrinterWhileTheSelectionStaysOnRowZero)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("QX10,QX10"), 2, {QStringLiteral("QX10")}));
    ASSERT_NO_FATAL_FAILURE(waitUntilProbed(2));
    ASSERT_EQ(AppDelegate::selectedRow(&table()), 0);
    const uint32_t counterAOfRow0 = emulatedAt(0).state().counterA;
    ASSERT_NE(counterAOfRow0, 0u);
    ASSERT_NE(emulatedAt(1).state().counterA, 0u);

    clearLog();
    // The menu goes when it closes (the question taking its place closes it).
    QPointer<QMenu> menu = rightClickRow(1);
    ASSERT_NE(menu, nullptr);
    // The right click left the selection alone: no selection notice at all.
    EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
    EXPECT_TRUE(logLinesContaining({QStringLiteral("selected row ="), QStringLiteral("selecting row 0")}).isEmpty())
        << logLinesContaining({QStringLiteral("selected row =")}).join(QLatin1Char('\n')).toStdString();
    // The menu says whose commands it holds.
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), AlertSubject::nameOf(printerAt(1)));
    EXPECT_TRUE(menu->actions().first()->text().startsWith(QStringLiteral("QX10, serial number ")));
    EXPECT_NE(AlertSubject::nameOf(printerAt(1)), AlertSubject::nameOf(printerAt(0)));

    QAction *resetA = actionTitled(menu, QStringLiteral("Reset Counter &A"));
    ASSERT_NE(resetA, nullptr);
    ASSERT_TRUE(resetA->isEnabled());
    resetA->trigger();
    QMessageBox *question = messageBoxWithText(MaintenanceCommands::counterQuestion(AlertSubject::nameOf(printerAt(1)), 'A'));
    ASSERT_NE(question, nullptr);
    buttonTitled(question, QStringLiteral("Reset Counter A"))->click();
    ASSERT_TRUE(waitUntil([&] { return emulatedAt(1).state().counterA == 0; }));
    closeAllMessageBoxes();
    EXPECT_EQ(emulatedAt(0).state().counterA, counterAOfRow0);
    EXPECT_TRUE(emulatedAt(1).violations().empty());

    // Row 0 is still the selected and shown printer, and the window's own commands still act on it.
    EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
    EXPECT_EQ(session->window().detailView()->printer(), printerAt(0));
    EXPECT_EQ(session->window().actions()->printer(), printerAt(0));
    EXPECT_EQ(session->window().detailView()->actions()->printer(), printerAt(0));
    if (menu)
        menu->close();

    // The menu key opens the menu of the row the keyboard is on, which need not be the selected one.
    table().selectionModel()->setCurrentIndex(list().index(1, PrinterListModel::ModelColumn), QItemSelectionModel::NoUpdate);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), table().mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&table(), &menuKey);
    QMenu *fromKeyboard = nullptr;
    for (QMenu *candidate : session->window().findChildren<QMenu *>(QStringLiteral("printerRowMenu"))) {
        if (candidate->isVisible())
            fromKeyboard = candidate;
    }
    ASSERT_NE(fromKeyboard, nullptr);
    EXPECT_EQ(fromKeyboard->actions().first()->text(), AlertSubject::nameOf(printerAt(1)));
    EXPECT_EQ(AppDelegate::selectedRow(&table()), 0);
    fromKeyboard->close();

    // A printer whose update runs cannot be updated again from its row; the other printer can.
    printerAt(1)->setUpdateInProgress(true);
    QMenu *updating = rightClickRow(1);
    ASSERT_NE(updating, nullptr);
    QAction *update = actionTitled(updating, QStringLiteral("&Update Firmware…"));
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(session->window().actions()->updateFirmware()->isEnabled());
    updating->close();
    printerAt(1)->setUpdateInProgress(false);
}

TEST_F(PrinterRowActionsTest, AlertsOfARowCommandNameItsPrinter)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("QX10,QX10:busy=1"), 2, {QStringLiteral("QX10")}));
    ASSERT_TRUE(waitUntil([&] { return printerAt(1)->isOwnedValue() == -1; }));
    const QString expectedTitle = AlertSubject::nameOf(printerAt(1)) + QStringLiteral(" \u2014 ")
        + QCoreApplication::applicationName();

    // The question of a counter reset names the printer; the busy alert of the held printer, run
    // modally once it is confirmed, too.
    QString title;
    QString text;
    QString informative;
    whenMessageBoxAppears(
        [&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            box->buttons().first()->click();
        },
        10000, QStringLiteral("The Selected printer is unavailable (busy)!"));
    QPointer<QMenu> menu = rightClickRow(1);
    ASSERT_NE(menu, nullptr);
    QAction *resetB = actionTitled(menu, QStringLiteral("Reset Counter &B"));
    ASSERT_NE(resetB, nullptr);
    resetB->trigger();
    QMessageBox *question = messageBoxWithText(MaintenanceCommands::counterQuestion(AlertSubject::nameOf(printerAt(1)), 'B'));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), expectedTitle);
    buttonTitled(question, QStringLiteral("Reset Counter B"))->click();
    ASSERT_TRUE(waitUntil([&] { return !text.isEmpty(); }));
    EXPECT_EQ(text, QStringLiteral("The Selected printer is unavailable (busy)!"));
    EXPECT_EQ(title, expectedTitle);
    EXPECT_EQ(informative, AlertSubject::printerLine(AlertSubject::nameOf(printerAt(1))));

    // The update's warning sheet keeps its texts; its title says which printer it would update.
    menu = rightClickRow(1);
    ASSERT_NE(menu, nullptr);
    QAction *update = actionTitled(menu, QStringLiteral("&Update Firmware…"));
    ASSERT_NE(update, nullptr);
    update->trigger();
    ASSERT_TRUE(waitUntil([] { return !visibleMessageBoxes().isEmpty(); }));
    QMessageBox *sheet = visibleMessageBoxes().last();
    EXPECT_TRUE(sheet->text().startsWith(QStringLiteral("-- Warning --")));
    EXPECT_EQ(sheet->windowTitle(), expectedTitle);
    QPushButton *cancel = buttonTitled(sheet, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    if (menu)
        menu->close();

    // Outside a command, boxes carry the application's name alone.
    EXPECT_EQ(AlertSubject::windowTitle(), QCoreApplication::applicationName());
}

TEST_F(PrinterRowActionsTest, PrinterNamesAreOneBoundedLine)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("QX30"), 1));
    KvxPrinter *printer = printerAt(0);
    printer->storeDeviceInfoValue(QStringLiteral("printerSerialNumber"), QStringLiteral("A&B\n%1") + QString(300, QLatin1Char('7')), PrinterField::PrinterSerialNumber);
    ASSERT_TRUE(waitUntil([&] { return printer->printerSerialNumber().startsWith(QStringLiteral("A&B")); }));
    const QString name = AlertSubject::nameOf(printer);
    EXPECT_TRUE(name.startsWith(QStringLiteral("QX30, serial number A&B %1"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QLatin1Char('\n')));
    EXPECT_LT(name.size(), 120);

    // The row menu shows the name as it is, not as a mnemonic.
    QMenu *menu = rightClickRow(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().first()->text(), QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
}
