// The window during a firmware update of the second printer of two: the update panel follows the
// stages, the printer's row stays while it restarts, its commands wait, and the result sheet says
// which printer it was while the selection is held on the other one. And a printer whose update was
// interrupted is marked in its row.

#include "AppSessionFixture.h"

#include "AlertSubject.h"
#include "UpdateProgressView.h"

#include "platform/app/MainQueue.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

class UpdateWindowTest : public AppSessionFixture {
protected:
    void TearDown() override
    {
        AppSessionFixture::TearDown();
        for (const KvxUpdateJournalEntry &entry : KvxUpdateJournal().entries())
            KvxUpdateJournal().remove(entry.keyUSBdevice);
    }

    // Opens the window on the emulated printers of the setup, driving QX10 and QX20, and waits until
    // every probe has ended.
    void openPrinters(const QString &setup, int count)
    {
        AppOptions options;
        options.simulate = true;
        options.simSetup = setup;
        options.models = {QStringLiteral("QX10"), QStringLiteral("QX20")};
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        session->window().show();
        ASSERT_TRUE(waitUntil([&] {
            if (list().rowCount() != count)
                return false;
            for (int row = 0; row < count; ++row) {
                if (!probeSettled(printerAt(row)))
                    return false;
            }
            return true;
        }));
    }

    KvxUpdateOperations &updates() const { return session->registry().updateOperations(); }

    QMessageBox *sheetWithText(const QStringList &texts, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        QMessageBox *found = nullptr;
        waitUntil([&] {
            for (QMessageBox *box : visibleMessageBoxes())
                if (texts.contains(box->text()))
                    found = box;
            return found != nullptr;
        }, timeout);
        return found;
    }

    int selectedRow() const
    {
        const QModelIndexList rows = session->registry().selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
};

// The stage states a view shows are consistent with the one it calls current: everything listed
// before it done, everything after it to come.
QString inconsistentStages(const UpdateProgressView &view, KvxUpdateStage current)
{
    const QList<KvxUpdateStage> listed = UpdateProgressView::listedStages();
    const qsizetype at = listed.indexOf(current);
    QString problems;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const auto expected = i < at ? UpdateProgressView::StageState::Done
            : i == at               ? UpdateProgressView::StageState::Current
                                    : UpdateProgressView::StageState::ToCome;
        if (view.stateOf(listed.at(i)) != expected)
            problems += KvxUpdateOperation::stageName(listed.at(i)) + QStringLiteral("; ");
    }
    return problems;
}

}  // namespace

TEST_F(UpdateWindowTest, SecondPrinterUpdatedFromItsRowStaysInViewThroughBothRestarts)
{
    // Row 0 is a QX20, row 1 the QX10 to update; its restarts take long enough to be seen.
    openPrinters(QStringLiteral("QX20,QX10:restart_ms=700"), 2);
    MainWindow &window = session->window();
    PrinterListModel &printers = list();
    ASSERT_EQ(printerAt(1)->model(), QStringLiteral("QX10"));
    const QString key = printerAt(1)->keyUSBdevice();
    const QString previousVersion = printerAt(1)->firmwareVersion();
    KvxPrinter *other = printerAt(0);
    ASSERT_EQ(selectedRow(), 0);

    // What the window shows at every change of the list during the update.
    bool rowRemoved = false;
    bool emptyStateShown = false;
    QStringList heldTexts;
    QObject::connect(&printers, &QAbstractItemModel::rowsRemoved, &window, [&] { rowRemoved = true; });
    QObject::connect(&printers, &QAbstractItemModel::dataChanged, &window, [&](const QModelIndex &from, const QModelIndex &to) {
        emptyStateShown = emptyStateShown || window.showsEmptyState();
        for (int row = from.row(); row <= to.row(); ++row) {
            if (printers.isHeld(row)) {
                const QString text = printers.index(row, PrinterListModel::StatusColumn).data().toString();
                if (heldTexts.value(heldTexts.size() - 1) != text)
                    heldTexts << text;
                EXPECT_EQ(printers.index(row, PrinterListModel::ModelColumn).data().toString(), QStringLiteral("QX10"));
                EXPECT_EQ(printers.index(row, 0).data(PrinterListModel::KeyUSBdeviceRole).toString(), key);
            }
        }
    });

    // The panel's view of the update, and what it showed at each stage.
    UpdateProgressView *view = nullptr;
    QList<KvxUpdateStage> shownStages;
    QStringList stageProblems;
    bool updateCommandOffered = false;
    QObject::connect(&updates(), &KvxUpdateOperations::operationStarted, &window, [&](KvxUpdateOperation *operation) {
        view = window.updateViewFor(operation->key());
        ASSERT_NE(view, nullptr);
        QObject::connect(view, &UpdateProgressView::shownStageChanged, &window, [&](KvxUpdateStage stage) {
            shownStages << stage;
            if (stage != KvxUpdateStage::Succeeded && stage != KvxUpdateStage::Failed) {
                const QString problems = inconsistentStages(*view, stage);
                if (!problems.isEmpty())
                    stageProblems << KvxUpdateOperation::stageName(stage) + QStringLiteral(": ") + problems;
                EXPECT_TRUE(view->isTicking());
                // The row says the stage the panel shows (unless held for the restarting printer), and
                // the list keeps room for both rows under the panel.
                const QString rowStatus = list().index(1, PrinterListModel::StatusColumn).data().toString();
                if (!list().isHeld(1) && !rowStatus.startsWith(PrinterListModel::updatingText(
                                             KvxUpdateOperation::stageName(stage), KvxUpdateOperation::stepOf(stage), 3)))
                    stageProblems << QStringLiteral("row status: ") + rowStatus;
                if (table().viewport()->height() < 2 * table().verticalHeader()->defaultSectionSize())
                    stageProblems << QStringLiteral("rows cut off: %1 px").arg(table().viewport()->height());
                // A booth's small screen holds the window with the panel.
                const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
                if (least.width() > 1024 || least.height() > 600)
                    stageProblems << QStringLiteral("needs %1x%2 px").arg(least.width()).arg(least.height());
                // Whatever object stands for the printer now, its row's menu offers no update.
                if (QMenu *menu = window.popUpPrinterMenu(1, QPoint())) {
                    for (QAction *action : menu->actions())
                        if (action->text().startsWith(QStringLiteral("&Update Firmware")) && action->isEnabled())
                            updateCommandOffered = true;
                    menu->close();
                }
            }
            // The other printer's commands stay usable.
            EXPECT_TRUE(window.actions()->updateFirmware()->isEnabled());
        });
    });

    // Update Firmware… from row 1's menu, while row 0 stays selected.
    QMenu *menu = window.popUpPrinterMenu(1, QPoint());
    ASSERT_NE(menu, nullptr);
    QAction *update = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Update Firmware")))
            update = action;
    ASSERT_NE(update, nullptr);
    update->trigger();
    menu->close();
    QMessageBox *confirmation = sheetWithText({QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?")});
    ASSERT_NE(confirmation, nullptr);
    const QString confirm = buttonTitles(confirmation).value(1);
    const QString newVersion = confirm.mid(QStringLiteral("Update Firmware to ").size());
    buttonTitled(confirmation, confirm)->click();

    QMessageBox *result = sheetWithText({QStringLiteral("Firmware update was successful!"),
                                         QStringLiteral("There was a problem with the firmware update!")},
                                        std::chrono::seconds(60));
    ASSERT_NE(result, nullptr);
    ASSERT_NE(view, nullptr);

    // The stages in order, each shown consistently, to success.
    EXPECT_TRUE(stageProblems.isEmpty()) << stageProblems.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(shownStages.isEmpty());
    EXPECT_EQ(shownStages.last(), KvxUpdateStage::Succeeded);
    const QList<KvxUpdateStage> listed = UpdateProgressView::listedStages();
    for (qsizetype i = 1; i + 1 < shownStages.size(); ++i)
        EXPECT_LT(listed.indexOf(shownStages.at(i - 1)), listed.indexOf(shownStages.at(i))) << i;
    for (KvxUpdateStage stage : {KvxUpdateStage::WaitingForLoader, KvxUpdateStage::SendingImage,
                                 KvxUpdateStage::WaitingForRestart, KvxUpdateStage::WritingColorTables})
        EXPECT_TRUE(shownStages.contains(stage)) << KvxUpdateOperation::stageName(stage).toStdString();
    for (KvxUpdateStage stage : listed)
        EXPECT_EQ(view->stateOf(stage), UpdateProgressView::StageState::Done);
    EXPECT_FALSE(view->isTicking());
    EXPECT_TRUE(view->closeButton()->isVisibleTo(&window));
    EXPECT_EQ(view->transferBar()->value(), view->transferBar()->maximum());
    EXPECT_TRUE(view->titleText().contains(QStringLiteral("QX10"))) << view->titleText().toStdString();

    // The row stayed through both restarts, reading its restart, and the window never said that no
    // printer was attached; the update was never offered again meanwhile.
    EXPECT_FALSE(rowRemoved);
    EXPECT_FALSE(emptyStateShown);
    EXPECT_FALSE(updateCommandOffered);
    EXPECT_TRUE(heldTexts.contains(QStringLiteral("Restarting \u2014 update stage 2 of 3")))
        << heldTexts.join(QStringLiteral(" | ")).toStdString();

    // The result names the printer, on the main window, while row 0 (the other printer) is selected.
    KvxPrinter *updated = printerAt(1);
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("Firmware update was successful!"));
    EXPECT_EQ(result->informativeText(),
              QStringLiteral("Firmware version updated from %1 to %2\n\n").arg(previousVersion, newVersion)
                  + AlertSubject::printerLine(AlertSubject::nameOf(updated)));
    EXPECT_EQ(result->windowTitle(), AlertSubject::nameOf(updated) + QStringLiteral(" \u2014 ")
                                         + QCoreApplication::applicationName());
    EXPECT_TRUE(result->windowTitle().startsWith(QStringLiteral("QX10, serial number "))) << result->windowTitle().toStdString();
    EXPECT_EQ(result->parentWidget(), &window);
    EXPECT_EQ(result->windowModality(), Qt::WindowModal);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(printerAt(0), other);
    EXPECT_EQ(window.detailView()->printer(), other);
    buttonTitled(result, QStringLiteral("Finish"))->click();

    // Afterwards the printer is offered the update again, and the panel goes when closed.
    ASSERT_EQ(printers.rowCount(), 2);
    EXPECT_EQ(updated->keyUSBdevice(), key);
    EXPECT_TRUE(waitUntil([&] {
        PrinterActions actions(nullptr, PrinterActions::Shortcuts::None);
        actions.setUpdateOperations(&updates());
        actions.setPrinter(printerAt(1));
        return actions.updateFirmware()->isEnabled();
    }));
    view->closeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return window.updateViews().isEmpty(); }));
}

TEST_F(UpdateWindowTest, InterruptedUpdateIsMarkedInItsRowAndOfferedForResume)
{
    // The first printer came up in its update mode: its update of an earlier run did not finish.
    openPrinters(QStringLiteral("QX10:mode=update,QX20"), 2);
    const QModelIndex status = list().index(0, PrinterListModel::StatusColumn);
    EXPECT_TRUE(waitUntil([&] { return status.data().toString() == QStringLiteral("Update interrupted"); }))
        << status.data().toString().toStdString();
    EXPECT_TRUE(status.data(PrinterListModel::UpdateInterruptedRole).toBool());
    EXPECT_FALSE(list().index(1, PrinterListModel::StatusColumn).data(PrinterListModel::UpdateInterruptedRole).toBool());
    // The details keep the printer's own report and USB status.
    PrinterDetailView &details = *session->window().detailView();
    ASSERT_EQ(details.printer(), printerAt(0));
    EXPECT_EQ(details.shownValue(QStringLiteral("printerStatus")), QStringLiteral("Firmware Update Mode"));
    EXPECT_NE(details.shownValue(QStringLiteral("status")), QStringLiteral("Update interrupted"));

    QMessageBox *offer = sheetWithText({QStringLiteral("The firmware update of QX10, serial number QX10-000001 did not finish.")});
    ASSERT_NE(offer, nullptr);
    buttonTitled(offer, QStringLiteral("Later"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    EXPECT_EQ(status.data().toString(), QStringLiteral("Update interrupted"));
}

TEST_F(UpdateWindowTest, PrinterNotBackInTimeEndsTheUpdateItsRowGoesAndTheResultNamesIt)
{
    // The QX10 takes longer to restart than the update waits for it.
    openPrinters(QStringLiteral("QX20,QX10:restart_ms=3000"), 2);
    KvxFirmwareUpdate::Bounds bounds = updates().bounds();
    bounds.restart = std::chrono::milliseconds(300);
    updates().setBounds(bounds);
    MainWindow &window = session->window();
    const QString key = printerAt(1)->keyUSBdevice();
    const QString name = AlertSubject::nameOf(printerAt(1));

    QMenu *menu = window.popUpPrinterMenu(1, QPoint());
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Update Firmware")))
            action->trigger();
    menu->close();
    QMessageBox *confirmation = sheetWithText({QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?")});
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();

    ASSERT_TRUE(waitUntil([&] { return list().heldRowOf(key) == 1; }));
    EXPECT_FALSE(window.showsEmptyState());
    QMessageBox *result = sheetWithText({QStringLiteral("There was a problem with the firmware update!")});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->windowTitle(), name + QStringLiteral(" \u2014 ") + QCoreApplication::applicationName());
    EXPECT_EQ(result->parentWidget(), &window);

    // Nothing is left to wait for: the held row goes, the panel shows where the update stopped.
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().heldRowOf(key), -1);
    EXPECT_EQ(selectedRow(), 0);
    UpdateProgressView *view = window.updateViewFor(key);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shownStage(), KvxUpdateStage::Failed);
    EXPECT_EQ(view->stateOf(KvxUpdateStage::WaitingForLoader), UpdateProgressView::StageState::Failed);
    EXPECT_EQ(view->stateOf(KvxUpdateStage::EnteringUpdateMode), UpdateProgressView::StageState::Done);
    EXPECT_EQ(view->stateOf(KvxUpdateStage::SendingImage), UpdateProgressView::StageState::ToCome);
    EXPECT_FALSE(view->isTicking());
    EXPECT_FALSE(view->messageText().isEmpty());
    buttonTitled(result, QStringLiteral("Ok"))->click();

    // When it does come back, in its update mode, its row says the update was interrupted.
    ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 2 && printerAt(1) && !printerAt(1)->printerStatus().isNull(); }));
    EXPECT_TRUE(waitUntil([&] {
        return list().index(1, PrinterListModel::StatusColumn).data().toString() == QStringLiteral("Update interrupted");
    }));
}

TEST_F(UpdateWindowTest, OnlyPrinterRestartingKeepsTheWindowOnItsRow)
{
    openPrinters(QStringLiteral("QX10:restart_ms=500"), 1);
    MainWindow &window = session->window();
    PrinterListModel &printers = list();

    // What the window shows each time the held row changes.
    int heldMoments = 0;
    QStringList problems;
    QObject::connect(&printers, &QAbstractItemModel::dataChanged, &window, [&] {
        if (!printers.isHeld(0))
            return;
        ++heldMoments;
        if (window.showsEmptyState())
            problems << QStringLiteral("empty state shown");
        if (window.detailView()->titleText() != QStringLiteral("QX10 is restarting"))
            problems << window.detailView()->titleText();
        if (window.actions()->updateFirmware()->isEnabled())
            problems << QStringLiteral("Update Firmware offered");
        if (!window.actions()->updateFirmware()->toolTip().contains(QStringLiteral("restarting")))
            problems << window.actions()->updateFirmware()->toolTip();
    });
    QObject::connect(&printers, &QAbstractItemModel::rowsRemoved, &window, [&] { problems << QStringLiteral("row removed"); });

    window.actions()->updateFirmware()->trigger();
    QMessageBox *confirmation = sheetWithText({QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?")});
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();
    QMessageBox *result = sheetWithText({QStringLiteral("Firmware update was successful!")}, std::chrono::seconds(60));
    ASSERT_NE(result, nullptr);

    EXPECT_GT(heldMoments, 0);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral(" | ")).toStdString();
    // The printer back from its restarts is the one shown.
    EXPECT_EQ(window.detailView()->printer(), printerAt(0));
    EXPECT_EQ(window.detailView()->titleText(), QStringLiteral("QX10"));
    buttonTitled(result, QStringLiteral("Finish"))->click();
}
