/*
 * Drives the desktop firmware update of one emulated QX10 through its window-modal sheets. The
 * cases are a confirmation that Cancel dismisses, an update that runs through the printer's
 * restarts to the success sheet, and a package with a bad image checksum that ends on the
 * corruption sheet. The fixture opens a session driving QX10, optionally with a firmware
 * directory, and waits until the printer is idle and reports a firmware version. Each test starts
 * the update from the window's updateFirmware action and finds the sheet parented to the main
 * window. It then reads the emulator's frame trace to tell whether the flash rewrite command was
 * ever sent.
 */
#include "AppSessionFixture.h"

#include "AlertSubject.h"

#include "platform/app/MainQueue.h"
#include "support/BrokenPackage.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/device/KvxModels.h"

#include <QAction>

namespace {

// The update works on a model with a firmware package: the QX10 of the demo package, driven in this
// run as `--models QX10` would. Restarts are short so the whole update takes seconds.
class FirmwareUpdateSheetTest : public AppSessionFixture {
protected:
    // firmwareDirectory: where package files are looked for first (--firmware-dir).
    void openQX10(const QString &firmwareDirectory = QString())
    {
        // The options are built by hand rather than through the base open() so that
        // firmwareDirectory can be set; restart_ms=60 is what keeps the restarts short.
        AppOptions options;
        options.simulate = true;
        options.simSetup = QStringLiteral("QX10:restart_ms=60");
        options.models = {QStringLiteral("QX10")};
        options.firmwareDirectory = firmwareDirectory;
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        session->window().show();
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == 1; }));
        // The tests later compare the result text against the version read here, so the printer
        // must have answered it before any test triggers the update.
        ASSERT_TRUE(waitUntilSettled([&] {
            KvxPrinter *printer = printerAt(0);
            return printer && !printer->hasPendingWork()
                && !printer->firmwareVersion().isEmpty();
        }));
    }

    // The setup has a single printer, so front() is the QX10 in row 0.
    EmulatedPrinter &emulated() const { return *session->backend().emulatedPrinters().front(); }

    // Counts the emulator's trace entries whose command text matches exactly; for example, 0 for
    // FW_UPDFLASH_REWRITE means flashing never began.
    int framesNamed(const QString &command) const
    {
        int count = 0;
        for (const FrameTraceEntry &entry : emulated().trace())
            count += entry.commandText == command ? 1 : 0;
        return count;
    }

    // The window-modal sheet on the main window, once it shows.
    QMessageBox *sheet()
    {
        // Keeps the last match of the oldest-first list, so the newest sheet wins. It stays null
        // if none shows before waitUntil gives up, which the callers assert on.
        QMessageBox *found = nullptr;
        waitUntil([&] {
            for (QMessageBox *box : visibleMessageBoxes()) {
                if (box->windowModality() == Qt::WindowModal && box->parentWidget() == &session->window())
                    found = box;
            }
            return found != nullptr;
        });
        return found;
    }
};

}  // namespace

TEST_F(FirmwareUpdateSheetTest, CancelStartsNothing)
{
    openQX10();
    KvxPrinter *printer = printerAt(0);
    QAction *update = session->window().actions()->updateFirmware();
    ASSERT_TRUE(update->isEnabled());
    update->trigger();

    QMessageBox *confirmation = sheet();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("-- Warning --\n\nAre you certain you want to update the firmware?"));
    // The sheet's own texts, and the printer's name below them.
    EXPECT_EQ(confirmation->informativeText(),
              QStringLiteral("The printer may be permanently damaged if it is unplugged or loses power during the update process.\n\n")
                  + AlertSubject::printerLine(AlertSubject::nameOf(printer)));
    const QStringList buttons = buttonTitles(confirmation);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0), QStringLiteral("Cancel"));
    EXPECT_TRUE(buttons.at(1).startsWith(QStringLiteral("Update Firmware to QX10_"))) << buttons.at(1).toStdString();
    // Cancel is the default button, so accepting the sheet with the keyboard starts nothing.
    EXPECT_EQ(confirmation->defaultButton(), buttonTitled(confirmation, QStringLiteral("Cancel")));

    buttonTitled(confirmation, QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    // Whatever the end handler queued has run by now.
    bool flushed = false;
    MainQueue::async([&] { flushed = true; });
    ASSERT_TRUE(waitUntil([&] { return flushed; }));
    EXPECT_FALSE(printer->updateInProgress());
    // No journal entry for the printer's USB key and no rewrite frame: the cancelled update left
    // no trace on either side.
    EXPECT_FALSE(KvxUpdateJournal().entryForKey(printer->keyUSBdevice()).has_value());
    EXPECT_EQ(framesNamed(QStringLiteral("FW_UPDFLASH_REWRITE")), 0);
    EXPECT_FALSE(printer->isUpdateRunning());
}

TEST_F(FirmwareUpdateSheetTest, SecondButtonStartsTheUpdateWhichTheWindowFollowsToTheEnd)
{
    openQX10();
    KvxPrinter *first = printerAt(0);
    const QString previousVersion = first->firmwareVersion();
    MainWindow &window = session->window();
    window.actions()->updateFirmware()->trigger();
    QMessageBox *confirmation = sheet();
    ASSERT_NE(confirmation, nullptr);
    const QString confirm = buttonTitles(confirmation).value(1);
    // The new version is whatever follows "Update Firmware to " in the second button's title; the
    // success text is checked against it later.
    const QString newVersion = confirm.mid(QStringLiteral("Update Firmware to ").size());

    // While stage 1 works, the busy indicator runs and the printer's commands wait (the window's own
    // handlers of the change ran before this one).
    PrinterDetailView &details = *window.detailView();
    bool busyShown = false;
    bool commandsWaited = false;
    // Connected before the click, this handler samples the pane and the actions at the moment
    // updateInProgress turns true. If that moment never comes while the pane shows this printer,
    // both flags stay false and the expectations below fail.
    QObject::connect(first, &KvxPrinter::updateInProgressChanged, &window, [&] {
        if (first->updateInProgress() && details.printer() == first) {
            busyShown = details.busyIndicator()->isVisibleTo(&window);
            commandsWaited = !window.actions()->refresh()->isEnabled() && !window.actions()->updateFirmware()->isEnabled();
        }
    });
    buttonTitled(confirmation, confirm)->click();
    // Exactly one rewrite frame must reach the emulator before the wait for the result sheet
    // starts.
    ASSERT_TRUE(waitUntil([&] { return framesNamed(QStringLiteral("FW_UPDFLASH_REWRITE")) == 1; }, std::chrono::seconds(30)));

    // Through both restarts to the result sheet.
    QMessageBox *result = nullptr;
    // Either result text ends the wait, so a failed update shows up in the text check below
    // instead of as a time-out.
    ASSERT_TRUE(waitUntil([&] {
        for (QMessageBox *box : visibleMessageBoxes()) {
            if (box->text() == QStringLiteral("Firmware update was successful!")
                || box->text() == QStringLiteral("There was a problem with the firmware update!"))
                result = box;
        }
        return result != nullptr;
    }, std::chrono::seconds(60)));
    EXPECT_TRUE(busyShown);
    EXPECT_TRUE(commandsWaited);
    EXPECT_EQ(result->text(), QStringLiteral("Firmware update was successful!"));
    EXPECT_TRUE(result->informativeText().startsWith(
        QStringLiteral("Firmware version updated from %1 to %2\n\nPrinter: QX10, serial number ").arg(previousVersion, newVersion)))
        << result->informativeText().toStdString();
    EXPECT_EQ(buttonTitles(result), QStringList{QStringLiteral("Finish")});
    EXPECT_EQ(result->windowModality(), Qt::WindowModal);
    buttonTitled(result, QStringLiteral("Finish"))->click();

    // The window shows the printer that came back, with its new version and nothing running.
    ASSERT_EQ(list().rowCount(), 1);
    // Row 0 is read again instead of reusing first, so the checks apply to whatever printer object
    // the row holds after the restarts.
    KvxPrinter *updated = printerAt(0);
    EXPECT_TRUE(waitUntil([&] { return details.printer() == updated && details.shownValue(QStringLiteral("firmwareVersion")) == newVersion; }));
    EXPECT_TRUE(waitUntil([&] { return !updated->updateInProgress() && !updated->inFirmwareUpdate(); }));
    EXPECT_FALSE(details.busyIndicator()->isVisibleTo(&window));
    EXPECT_TRUE(waitUntil([&] { return window.actions()->updateFirmware()->isEnabled(); }));
    // The emulator's own state must hold the new version, and its list of violations must be
    // empty.
    EXPECT_EQ(emulated().state().firmwareVersion, newVersion);
    EXPECT_TRUE(emulated().violations().empty());
}

TEST_F(FirmwareUpdateSheetTest, APackageWhoseImageFailsItsCheckEndsWithTheFileCorruptionSheet)
{
    // The package's files are there (so the update is offered), but a checksum of the image is wrong.
    BrokenPackage firmware;
    // Only QX10_0130.fw is damaged, in a package whose directory is passed as the firmware
    // directory so it is searched first.
    ASSERT_NO_FATAL_FAILURE(firmware.breakImage(QStringLiteral("QX10_0130.fw")));
    ASSERT_NO_FATAL_FAILURE(openQX10(firmware.path()));
    KvxPrinter *printer = printerAt(0);
    ASSERT_TRUE(session->window().actions()->updateFirmware()->isEnabled());
    session->window().actions()->updateFirmware()->trigger();
    QMessageBox *confirmation = sheet();
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();

    QMessageBox *corruption = nullptr;
    // sheet() can still return an earlier window-modal box, so the wait repeats until the sheet
    // found carries the corruption heading.
    ASSERT_TRUE(waitUntil([&] {
        corruption = sheet();
        return corruption && corruption->text().startsWith(QStringLiteral("-- File corruption --"));
    }));
    EXPECT_TRUE(corruption->informativeText().startsWith(QStringLiteral("Contact customer support.\n\nPrinter: QX10")))
        << corruption->informativeText().toStdString();
    EXPECT_EQ(buttonTitles(corruption), QStringList{QStringLiteral("OK")});
    buttonTitled(corruption, QStringLiteral("OK"))->click();
    EXPECT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    // No rewrite frame was sent, so the bad image was turned down before anything reached the
    // emulated printer's flash.
    EXPECT_EQ(framesNamed(QStringLiteral("FW_UPDFLASH_REWRITE")), 0);
    EXPECT_FALSE(printer->updateInProgress());
}
