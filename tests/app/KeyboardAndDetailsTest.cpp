// The window with the keyboard alone, the details of any printer, and a model the window cannot update.

#include "AppSessionFixture.h"

#include "AlertSubject.h"

#include "platform/app/Resources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Adds the lookups these tests need to the session fixture: the visible row menu (by its object
// name printerRowMenu), a printer's details window, and the selected row as AppDelegate reports
// it.
class KeyboardAndDetailsTest : public AppSessionFixture {
protected:
    void TearDown() override
    {
        // Menus are closed while the window still exists; the base tear-down then resets the
        // session.
        closeMenus();
        AppSessionFixture::TearDown();
    }

    void openThreeQX10()
    {
        // All three printers are the same model, so the rows differ only in serial number. Each
        // must be idle with its serial read before keys are pressed, and the window is made active
        // so key clicks land on its focus widget.
        ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("QX10,QX10,QX10"), 3, {QStringLiteral("QX10")}));
        for (int row = 0; row < 3; ++row) {
            KvxPrinter *printer = printerAt(row);
            ASSERT_TRUE(waitUntilSettled([&] {
                return !printer->hasPendingWork()
                    && !printer->printerSerialNumber().isEmpty();
            })) << row;
        }
        QApplication::setActiveWindow(&session->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&session->window()));
    }

    // Returns the first visible menu with that object name, or null when no row menu is open.
    QMenu *openRowMenu() const
    {
        for (QMenu *menu : session->window().findChildren<QMenu *>(QStringLiteral("printerRowMenu"))) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    void closeMenus()
    {
        for (QMenu *menu : session->window().findChildren<QMenu *>(QStringLiteral("printerRowMenu")))
            menu->close();
    }
    // Searches the open details windows one by one and returns null when the printer has none.
    PrinterDetailView *detailsWindowOf(KvxPrinter *printer) const
    {
        for (PrinterDetailView *view : session->window().detailsWindows()) {
            if (view->printer() == printer)
                return view;
        }
        return nullptr;
    }
    int selectedRow() const { return AppDelegate::selectedRow(&table()); }
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

}  // namespace

TEST_F(KeyboardAndDetailsTest, KeysMoveTheFocusOverEveryRowOpenItsMenuAndLeaveTheTable)
{
    ASSERT_NO_FATAL_FAILURE(openThreeQX10());
    // One key sequence sent from row 0, and where it must leave the current row, the row menu and
    // the focus.
    struct Case {
        const char *name;
        QList<Key> keys;
        int focusedRow;
        int menuOfRow;        // -1: no menu opens
        const char *reached;  // the control with the focus at the end; null: the table
    };
    // Tab leaves the table for printerActionsButton, and a second Tab reaches usbISerialSwitch,
    // while the current row stays where the arrows left it. The menu key and Shift+F10 open the
    // menu of the current row, not the selected one.
    const Case cases[] = {
        {"Down", {{Qt::Key_Down}}, 1, -1, nullptr},
        {"Down Down", {{Qt::Key_Down}, {Qt::Key_Down}}, 2, -1, nullptr},
        {"Down Down Up", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Up}}, 1, -1, nullptr},
        {"Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}, 2, -1, nullptr},
        {"Ctrl+End, Ctrl+Home", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}}, 0, -1, nullptr},
        {"menu key on row 0", {{Qt::Key_Menu}}, 0, 0, nullptr},
        {"Down, menu key", {{Qt::Key_Down}, {Qt::Key_Menu}}, 1, 1, nullptr},
        {"Down Down, Shift+F10", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_F10, Qt::ShiftModifier}}, 2, 2, nullptr},
        {"Tab", {{Qt::Key_Tab}}, 0, -1, "printerActionsButton"},
        {"Tab Tab", {{Qt::Key_Tab}, {Qt::Key_Tab}}, 0, -1, "usbISerialSwitch"},
        {"Down, Tab", {{Qt::Key_Down}, {Qt::Key_Tab}}, 1, -1, "printerActionsButton"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: no menu, the table focused, and the current index
        // on row 0. NoUpdate leaves the selection untouched, and the log is emptied so that only
        // this case's lines are searched.
        closeMenus();
        table().setFocus();
        table().selectionModel()->setCurrentIndex(list().index(0, 0), QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(waitUntil([&] { return table().hasFocus(); }));
        clearLog();
        for (const Key &key : c.keys) {
            // Each key goes to whatever holds the focus at that moment, so a key after Tab reaches
            // the control that Tab moved to.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &table();
            QTest::keyClick(target, key.key, key.modifiers);
        }
        EXPECT_EQ(table().currentIndex().row(), c.focusedRow);
        // The selection stays on the first printer, and says so when the keyboard moved it.
        EXPECT_EQ(selectedRow(), 0);
        // The log line is only required when the current row moved away from the selected row 0.
        if (c.focusedRow > 0) {
            EXPECT_FALSE(logLinesContaining({QStringLiteral("really selecting row 0")}).isEmpty());
        }
        QMenu *menu = openRowMenu();
        if (c.menuOfRow < 0) {
            EXPECT_EQ(menu, nullptr);
        } else {
            ASSERT_NE(menu, nullptr);
            // The menu's first entry is a heading with the printer's name, which shows whose menu
            // opened.
            EXPECT_EQ(menu->actions().first()->text(), AlertSubject::nameOf(printerAt(c.menuOfRow)));
        }
        QWidget *focused = QApplication::focusWidget();
        // With a menu open and no control named, the focus is not checked, because the menu holds
        // it.
        if (c.reached) {
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->objectName(), QLatin1String(c.reached));
        } else if (!menu) {
            EXPECT_EQ(focused, &table());
        }
    }
}

TEST_F(KeyboardAndDetailsTest, TheToolbarNamesThePrinterItsCommandsActOnWhereverTheKeyboardIs)
{
    ASSERT_NO_FATAL_FAILURE(openThreeQX10());
    const QString selected = AlertSubject::nameOf(printerAt(0));
    table().setFocus();
    table().selectionModel()->setCurrentIndex(list().index(0, 0), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(waitUntil([&] { return table().hasFocus(); }));
    // Two presses of Down move the current row to 2 while the selection stays on row 0; the
    // toolbar label must not follow the current row.
    QTest::keyClick(&table(), Qt::Key_Down);
    QTest::keyClick(&table(), Qt::Key_Down);
    ASSERT_EQ(table().currentIndex().row(), 2);

    // The keyboard is on the third printer; the toolbar's commands name the first, the selected one,
    // in view before anything is pressed, and in the tip of each command.
    auto *target = session->window().findChild<QLabel *>(QStringLiteral("commandTarget"));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isVisible());
    EXPECT_TRUE(target->text().contains(selected)) << target->text().toStdString();
    EXPECT_FALSE(target->text().contains(AlertSubject::nameOf(printerAt(2))));
    EXPECT_TRUE(session->window().actions()->updateFirmware()->toolTip().contains(selected));
    EXPECT_EQ(session->window().detailView()->printer(), printerAt(0));

    // Tab reaches the toolbar's Update button.
    QWidget *update = nullptr;
    // Any toolbar may hold the Update button; the first widget found for the action is kept.
    for (QToolBar *bar : session->window().findChildren<QToolBar *>())
        update = update ? update : bar->widgetForAction(session->window().actions()->updateFirmware());
    ASSERT_NE(update, nullptr);
    bool reached = false;
    // Tab is pressed at most 30 times, each time to the widget focused then, and stops as soon as
    // the Update button has the focus.
    for (int press = 0; press < 30 && !reached; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &table(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == update;
    }
    EXPECT_TRUE(reached);
}

TEST_F(KeyboardAndDetailsTest, DetailsOfTheThirdRowOpenInAWindowOfTheirOwnWhileTheSelectionStays)
{
    ASSERT_NO_FATAL_FAILURE(openThreeQX10());
    KvxPrinter *third = printerAt(2);
    // The centre of the third row's model cell in viewport coordinates, used for the double click
    // and as the menu's position.
    const QPoint thirdRow = table().visualRect(list().index(2, PrinterListModel::ModelColumn)).center();
    // Three ways to ask for the details, run in turn: a double click, the row menu's Show Details,
    // and Return on the current row.
    const std::function<void()> ways[] = {
        [&] { QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, thirdRow); },
        [&] {
            session->window().popUpPrinterMenu(2, table().viewport()->mapToGlobal(thirdRow));
            QMenu *menu = openRowMenu();
            ASSERT_NE(menu, nullptr);
            QAction *details = menu->actions().value(2);  // after the heading and its separator
            ASSERT_NE(details, nullptr);
            EXPECT_EQ(details->text(), QStringLiteral("Show &Details"));
            details->trigger();
            // The action was triggered programmatically, so the menu is closed by hand.
            menu->close();
        },
        [&] {
            table().setFocus();
            table().selectionModel()->setCurrentIndex(list().index(2, 0), QItemSelectionModel::NoUpdate);
            QTest::keyClick(&table(), Qt::Key_Return);
        },
    };
    for (const auto &way : ways) {
        way();
        PrinterDetailView *view = nullptr;
        // The lambda assigns view as it searches, so view is set once the wait ends.
        ASSERT_TRUE(waitUntil([&] { return (view = detailsWindowOf(third)) != nullptr; }));
        EXPECT_EQ(session->window().detailsWindows().size(), 1);
        EXPECT_TRUE(view->window()->windowTitle().startsWith(AlertSubject::nameOf(third)));
        EXPECT_EQ(view->shownValue(QStringLiteral("printerSerialNumber")), third->printerSerialNumber());
        // The title text is the model alone.
        EXPECT_EQ(view->titleText(), QStringLiteral("QX10"));
        // Its commands are the third printer's.
        EXPECT_EQ(view->actions()->printer(), third);
        // The selection and the window's own pane stay on the first printer.
        EXPECT_EQ(selectedRow(), 0);
        EXPECT_EQ(session->window().detailView()->printer(), printerAt(0));
        // Asked again, the open window comes to the front instead of a second one.
        session->window().showDetailsWindow(third);
        EXPECT_EQ(session->window().detailsWindows().size(), 1);
        view->window()->close();
        // The window is closed and the test waits for it, so the next way starts with no details
        // window open.
        ASSERT_TRUE(waitUntil([&] { return session->window().detailsWindows().isEmpty(); }));
    }
}

TEST_F(KeyboardAndDetailsTest, AModelWithoutAPackageIsNotOfferedAnUpdateAndTheWindowSaysWhy)
{
    // The QX30 takes row 0 and the QX10 row 1; both models are driven, but only one has a package.
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("QX30,QX10"), 2, {QStringLiteral("QX10"), QStringLiteral("QX30")}));
    ASSERT_TRUE(waitUntil([&] { return !printerAt(0)->firmwareVersion().isEmpty() && !printerAt(1)->firmwareVersion().isEmpty(); }));
    MainWindow &window = session->window();
    QAction *update = window.actions()->updateFirmware();
    EXPECT_FALSE(update->isEnabled());
    const QString reason = update->toolTip();
    EXPECT_TRUE(reason.contains(QStringLiteral("QX30"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("kvxctl verify-package QX30"))) << reason.toStdString();
    // The reason names the model, the kvxctl command that checks its package, and the first folder
    // searched for firmware.
    EXPECT_TRUE(reason.contains(Resources::firmwareSearchPath().value(0))) << reason.toStdString();
    // The pane says the same beside the printer.
    QLabel *note = window.detailView()->packageNote();
    EXPECT_TRUE(note->isVisibleTo(&window));
    EXPECT_EQ(note->text(), reason);
    // Triggered anyway (a shortcut, a script): nothing is asked.
    update->trigger();
    drainEvents();
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());

    // The row menu of the QX30 has it disabled too; the QX10's, with its package, has it enabled.
    for (int row : {0, 1}) {
        // popUpPrinterMenu returns the menu it shows, here at a null position, so its actions can
        // be searched.
        QMenu *menu = window.popUpPrinterMenu(row, QPoint());
        ASSERT_NE(menu, nullptr);
        QAction *rowUpdate = nullptr;
        // The action is found by its exact text, ellipsis included.
        for (QAction *action : menu->findChildren<QAction *>())
            if (action->text() == QStringLiteral("&Update Firmware…"))
                rowUpdate = action;
        ASSERT_NE(rowUpdate, nullptr);
        // The action is enabled only on row 1, the QX10, whose package is present.
        EXPECT_EQ(rowUpdate->isEnabled(), row == 1) << row;
        menu->close();
    }

    // No "(null)" anywhere in what the window shows.
    QStringList texts;
    // Gathers every text and tip of labels, buttons and actions, plus each cell's display data.
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text() << label->toolTip();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text() << button->toolTip();
    }
    for (QAction *action : window.findChildren<QAction *>())
        texts << action->text() << action->toolTip();
    for (int row = 0; row < list().rowCount(); ++row)
        for (int column = 0; column < list().columnCount(); ++column)
            texts << list().index(row, column).data().toString();
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("(null)"))) << text.toStdString();
}
