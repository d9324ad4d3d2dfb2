// The update as one operation: its stages in order, its journal, the resume of an update that a
// session left behind, and the checks that keep it from going on when the printer is not ready or did
// not take a color table.

#include "UpdateFixture.h"

#include "printers/protocol/DeviceInfoKey.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/protocol/KvxStatus.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// These are frame command texts, compared with ObservedFrame text. The restart into update mode
// follows kRewrite, and the restart after the image follows kProgram.
const QString kRewrite = QStringLiteral("FW_UPDFLASH_REWRITE");
const QString kProgram = QStringLiteral("FW_UPDFLASH_PROGRAM");
const QString kStatus = QStringLiteral("STATUS");

}  // namespace

class UpdateOperation : public UpdateTest {
protected:
    void confirm()
    {
        presenter->setAnswer({kAlertSecondButtonReturn, false});
        printer()->updateFirmware();
    }
    KvxUpdateOperations &updates() { return registry->updateOperations(); }
    // This looks up by savedKey, so it still finds the operation after the printer is no longer
    // listed.
    std::shared_ptr<KvxUpdateOperation> operation() { return updates().operationForKey(savedKey); }
    bool waitForEnd(const std::shared_ptr<KvxUpdateOperation> &op)
    {
        // The operation must be both finished and no longer running, so its thread has ended too.
        return waitUntil([&] { return op->isFinished() && !op->isRunning(); }, std::chrono::seconds(30));
    }
    // The process ends: the registry goes (abandoning what runs), and with it everything this
    // process knew about the printer but the journal on disk.
    void endSession()
    {
        registry.reset();
        ASSERT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }));
        // The stored device info for the key is replaced with an empty one, so the next session
        // knows only what the journal and the printer tell it.
        UsbPrinter::setDeviceInfo(std::make_shared<DeviceInfo>(), savedKey);
        // The next session's sheets() then starts from zero.
        presenter->clear();
    }
    void startSession() { startRegistry(); }
    void plugInAndWaitForStatus(const std::shared_ptr<ObservedPrinter> &device)
    {
        // The same device object is attached at the same location, so the key and the emulated
        // state are kept. The wait ends once a status has been read.
        ASSERT_EQ(bus->attach(device, location), location);
        ASSERT_TRUE(waitUntilSettled([&] {
            const auto listed = printer();
            return listed && !listed->hasPendingWork() && !listed->printerStatus().isNull();
        }));
    }

    QString savedKey;
};

TEST_F(UpdateOperation, EachStageChangeReachesTheSignalInOrder)
{
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
    QList<KvxUpdateStage> stages;
    QObject receiver;
    // A handler is connected to each operation as it starts, since the operation does not exist
    // before confirm().
    QObject::connect(&updates(), &KvxUpdateOperations::operationStarted, &receiver, [&](KvxUpdateOperation *op) {
        QObject::connect(op, &KvxUpdateOperation::progressChanged, &receiver, [&](const KvxUpdateProgress &progress) {
            // A stage is added only when it differs from the last one, so repeated progress within
            // a stage appears once.
            if (stages.isEmpty() || stages.last() != progress.stage)
                stages << progress.stage;
        });
    });
    savedKey = key();
    confirm();
    ASSERT_TRUE(waitUntil([&] { return !stages.isEmpty() && stages.last() == KvxUpdateStage::Succeeded; },
                          std::chrono::seconds(30)));
    using S = KvxUpdateStage;
    EXPECT_EQ(stages, QList<S>({S::CheckingPackage, S::WaitingForIdle, S::EnteringUpdateMode, S::WaitingForLoader,
                                S::SendingImage, S::WaitingForRestart, S::WritingColorTables, S::Confirming,
                                S::Succeeded}));
    EXPECT_TRUE(operation()->succeeded());
    // Success leaves no journal entry behind.
    EXPECT_FALSE(updates().journal().entryForKey(savedKey).has_value());
}

// The session ends while the printer restarts (as when the program is quit or killed); the next
// session finds the printer, shows the interrupted update and resumes it to the end.
TEST_F(UpdateOperation, AnUpdateLeftByAnEndedSessionIsResumedByTheNext)
{
    struct Case {
        const char *name;
        QString heldAfter;        // the restart that the session does not see the end of
        bool journalLost;         // the journal went too: the printer's update mode alone tells
        KvxUpdateStage leftAt;
        bool inUpdateMode;
    };
    // Three cases: held after the rewrite with the journal kept, held after the rewrite with the
    // journal removed, and held after the image.
    const Case cases[] = {
        {"restart into update mode", kRewrite, false, KvxUpdateStage::WaitingForLoader, true},
        {"update mode, no journal", kRewrite, true, KvxUpdateStage::WaitingForLoader, true},
        {"restart after the image", kProgram, false, KvxUpdateStage::WaitingForRestart, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
        savedKey = key();
        device->holdRestartAfter(c.heldAfter);
        confirm();
        // The held restart has taken the device off the bus; the hour-long return is cancelled by
        // the detach below, as the fixture's restart hold describes.
        ASSERT_TRUE(waitUntil([&] { return device->restartHeld() && !bus->isAttached(location); },
                              std::chrono::seconds(20)));
        bus->detach(location);
        ASSERT_TRUE(waitUntil([&] { return operation()->stage() == c.leftAt; }));
        endSession();

        const auto entry = KvxUpdateJournal().entryForKey(savedKey);
        ASSERT_TRUE(entry.has_value());
        // Both held stages are step 2, which matches the "stage 2 of 3" text below.
        EXPECT_EQ(entry->step, 2);
        EXPECT_EQ(entry->stage, KvxUpdateOperation::stageJournalName(c.leftAt));
        EXPECT_EQ(entry->model, QStringLiteral("QX10"));
        EXPECT_EQ(entry->previousFirmwareVersion, QStringLiteral("QX10_0100"));
        EXPECT_EQ(entry->packageVersion, QStringLiteral("QX10_0130"));
        // With no entry, only the printer's own update mode shows that an update was interrupted;
        // fromJournal is then expected to be false.
        if (c.journalLost)
            KvxUpdateJournal().remove(savedKey);

        startSession();
        plugInAndWaitForStatus(device);
        EXPECT_EQ(device->emulated().state().updateMode, c.inUpdateMode);
        const auto interrupted = updates().interruptedUpdate(*printer());
        ASSERT_TRUE(interrupted.has_value());
        EXPECT_EQ(interrupted->text(), QStringLiteral("Update interrupted at stage 2 of 3"));
        EXPECT_EQ(interrupted->fromJournal, !c.journalLost);
        // Up to here, the emulated printer has recorded no violation of its protocol.
        EXPECT_TRUE(device->emulated().violations().empty());

        const KvxResumeOutcome outcome = updates().resume(printer());
        const std::shared_ptr<KvxUpdateOperation> resumed = outcome.operation;
        ASSERT_TRUE(resumed) << outcome.error.toStdString();
        ASSERT_TRUE(waitForEnd(resumed));
        EXPECT_TRUE(resumed->succeeded()) << resumed->failureReason().toStdString();
        const EmulatedPrinterState state = device->emulated().state();
        EXPECT_EQ(state.firmwareVersion, QStringLiteral("QX10_0130"));
        // Both color tables are stored after the resumed update.
        EXPECT_EQ(state.colorTables.size(), 2u);
        EXPECT_FALSE(state.updateMode);
        EXPECT_TRUE(device->emulated().violations().empty());
        EXPECT_FALSE(KvxUpdateJournal().entryForKey(savedKey).has_value());
        EXPECT_FALSE(updates().interruptedUpdate(*printer()).has_value());
        // The presenter was cleared in endSession, so this sheet belongs to the resumed update.
        ASSERT_TRUE(waitForSheets(1));
        EXPECT_EQ(sheets().last().alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
        presenter->clear();
        // Unplugging and waiting lets the next case attach at a fresh location.
        bus->detach(location);
        ASSERT_TRUE(waitUntil([&] { return printer() == nullptr; }));
    }
}

TEST_F(UpdateOperation, ResumeWithoutAPackageForTheModelSendsNothing)
{
    // A QX30 has no package: the printer in update mode is named, and nothing goes to it.
    auto device = attachPrinter(QStringLiteral("QX30:status=FU00001"));
    const int before = device->frames().size();
    // Even in update mode, this printer gives no interrupted update to show.
    EXPECT_FALSE(updates().interruptedUpdate(*printer()).has_value());
    const KvxResumeOutcome outcome = updates().resume(printer());
    EXPECT_FALSE(outcome.operation);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("no firmware package for the model QX30"))) << outcome.error.toStdString();
    // The refused resume sent not a single frame.
    EXPECT_EQ(device->frames().size(), before);
}

TEST(UpdateReadyStatus, OnlyRealDigitsThatReadZeroAreReady)
{
    const struct {
        const char *code;
        bool ready;
    } cases[] = {
        {"00000", true}, {"0", true},        {" 0", true},      {"0abc", true},   {"00001", false},
        {"BUSY", false}, {"NULL", false},    {"", false},       {"FU00001", false}, {"-", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isReadyStatusCode(QString::fromLatin1(c.code)), c.ready) << c.code;
}

TEST_F(UpdateOperation, AStatusWithoutDigitsKeepsTheUpdateWaiting)
{
    // "BUSY" reads as the status text "Idle", but it is no ready answer.
    auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=BUSY:restart_ms=50"));
    const int start = device->frames().size();
    confirm();
    // Three polls with BUSY and still no rewrite frame show that the update is waiting, not going
    // on.
    ASSERT_TRUE(waitUntil([&] { return device->commandTexts().mid(start).count(kStatus) >= 3; }));
    EXPECT_EQ(printer()->printerStatus(), QStringLiteral("Idle"));
    EXPECT_FALSE(device->commandTexts().contains(kRewrite));
    // A ready code lets the same waiting update go on to success.
    device->emulated().setStatus(QStringLiteral("00000"));
    ASSERT_TRUE(waitForSheets(2));
    EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kSuccessMessage);
    EXPECT_TRUE(device->emulated().violations().empty());
}

TEST_F(UpdateOperation, AColorTableThePrinterDidNotTakeFailsTheUpdate)
{
    struct Case {
        const char *name;
        QString command;
        IOReturn code;
        int skip;
        QString reason;
    };
    // In the second case skip is 1, so the first TBL_WTVersion frame passes and the second fails.
    const Case cases[] = {
        {"failed table write", QStringLiteral("TBL_WTCTRLD_UPDATE_CW"), kIOReturnNotResponding, 0,
         QStringLiteral("Writing color table 300 failed")},
        {"failed version write", QStringLiteral("TBL_WTVersion"), kIOReturnNotResponding, 1,
         QStringLiteral("Writing color table version 600 failed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The presenter is cleared for each case, so sheets()[1] is this case's result sheet.
        presenter->clear();
        auto device = attachPrinter(QStringLiteral("QX10:fw=QX10_0100:status=00000:restart_ms=50"));
        savedKey = key();
        device->failWrite(c.command, c.code, c.skip);
        confirm();
        ASSERT_TRUE(waitForSheets(2));
        ASSERT_TRUE(waitForUpdateThreads());
        EXPECT_EQ(sheets()[1].alert.messageText, KvxFirmwareUpdate::kFailureMessage);
        const auto op = operation();
        ASSERT_TRUE(op);
        EXPECT_FALSE(op->succeeded());
        EXPECT_TRUE(op->failureReason().contains(c.reason)) << op->failureReason().toStdString();
        // The firmware is in, the tables are not: the journal keeps the update for a resume.
        const auto entry = KvxUpdateJournal().entryForKey(savedKey);
        ASSERT_TRUE(entry.has_value());
        // The failure leaves the entry at the color-table stage, not removed.
        EXPECT_EQ(entry->stage, QStringLiteral("writing-color-tables"));
        KvxUpdateJournal().remove(savedKey);
        bus->detach(location);
        ASSERT_TRUE(waitUntil([&] { return printer() == nullptr; }));
    }
}

TEST(UpdateJournal, KeepsEveryPrintersEntryAndSetsAnUnreadableFileAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/update-journal.json"));
    KvxUpdateJournal journal(path);
    KvxUpdateJournalEntry a;
    a.keyUSBdevice = QStringLiteral("4B58001000000001");
    a.model = QStringLiteral("QX10");
    a.stage = QStringLiteral("sending-image");
    a.step = 2;
    KvxUpdateJournalEntry b = a;
    b.keyUSBdevice = QStringLiteral("4B58001000000002");
    // There is one entry per key: writing `a` again replaces its entry (step 3), and removing the
    // last entry deletes the file.
    ASSERT_TRUE(journal.write(a));
    ASSERT_TRUE(journal.write(b));
    a.step = 3;
    ASSERT_TRUE(journal.write(a));
    ASSERT_TRUE(journal.remove(b.keyUSBdevice));
    ASSERT_EQ(journal.entries().size(), 1);
    EXPECT_EQ(journal.entries().first().step, 3);
    ASSERT_TRUE(journal.remove(a.keyUSBdevice));
    EXPECT_FALSE(QFileInfo::exists(path));

    // The unreadable contents are text that is not JSON, an array, a printers field that is not an
    // object, and raw bytes.
    const QByteArray unreadable[] = {"{ not json", "[]", "{\"printers\": 3}", QByteArray("\0\xff\x01", 3)};
    for (const QByteArray &content : unreadable) {
        SCOPED_TRACE(content.toStdString());
        // A fresh directory for each case means exactly one set-aside file is expected.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        LogCapture lines;
        // Reading an unreadable file yields no entries and logs one warning; the file is moved
        // aside with its bytes kept, so its content can be compared below.
        EXPECT_TRUE(journal.entries().isEmpty());
        EXPECT_EQ(lines.count(QStringLiteral("WARN")), 1);
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QStringLiteral("update-journal.json.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        // Writing afterwards starts a new file and logs no further warning.
        ASSERT_TRUE(journal.write(a));
        EXPECT_EQ(journal.entries().size(), 1);
        EXPECT_EQ(lines.count(QStringLiteral("WARN")), 1);
    }
}
