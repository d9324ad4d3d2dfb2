// The fault matrix: every query of the probe and every stage of the firmware update, each meeting each
// fault a USB printer can show (unplugged, a write that fails, a read that times out, a reply cut
// short, a reply longer than it said, another application holding the interface). For every cell:
// nothing crashes, nothing waits past its bound, the printer's information keeps its last good values,
// an update that did not finish keeps its progress (and is finished by a resume), and the user is told
// what happened. The table is the test; cells that cannot happen say why.

#include "emulator/EmulatedPrinter.h"
#include "emulator/SimSetup.h"
#include "platform/app/AlertPresenter.h"
#include "platform/app/Resources.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/protocol/DeviceInfoKey.h"
#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using Stage = KvxUpdateStage;

enum class Fault { Unplug, WriteFailure, ReadTimeout, ShortReply, OverlongReply, HeldElsewhere };
constexpr std::array kFaults = {Fault::Unplug,     Fault::WriteFailure,  Fault::ReadTimeout,
                                Fault::ShortReply, Fault::OverlongReply, Fault::HeldElsewhere};

const char *faultName(Fault fault)
{
    switch (fault) {
    case Fault::Unplug: return "unplug";
    case Fault::WriteFailure: return "write failure";
    case Fault::ReadTimeout: return "read time-out";
    case Fault::ShortReply: return "short reply";
    case Fault::OverlongReply: return "over-long reply";
    case Fault::HeldElsewhere: return "held by another application";
    }
    return "?";
}

// The n-th frame of a command counted from the start of the cell; an empty command is "at once".
struct Moment {
    const char *command = nullptr;
    int occurrence = 1;
};

// A reply cut off before its end: the header announces the whole body, half of it comes, no CR.
QList<QByteArray> shortReply(const QByteArray &body)
{
    return {QByteArray::number(body.size()).rightJustified(8, '0'), body.left(body.size() / 2)};
}

// A reply longer than its header says: the body runs 64 bytes past the length announced.
QList<QByteArray> overlongReply(const QByteArray &body)
{
    return {QByteArray::number(body.size()).rightJustified(8, '0'), body + QByteArray(64, 'X')};
}

// Runs actions when given frames reach the printer (from the printer's frame observer).
class FrameTriggers {
public:
    void arm(const Moment &at, std::function<void()> action)
    {
        if (!at.command) {
            action();
            return;
        }
        std::lock_guard lock(m_mutex);
        m_armed.push_back({QString::fromLatin1(at.command), at.occurrence, std::move(action)});
    }
    void onFrame(const QString &command)
    {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(m_mutex);
            m_seen << command;
            for (auto it = m_armed.begin(); it != m_armed.end();) {
                if (it->command == command && --it->remaining == 0) {
                    due.push_back(std::move(it->action));
                    it = m_armed.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto &action : due)
            action();
    }
    bool allFired() const
    {
        std::lock_guard lock(m_mutex);
        return m_armed.empty();
    }
    QStringList seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_armed.clear();
        m_seen.clear();
    }

private:
    struct Armed {
        QString command;
        int remaining;
        std::function<void()> action;
    };
    mutable std::mutex m_mutex;
    std::vector<Armed> m_armed;
    QStringList m_seen;
};

// The information the probe keeps (the status is the printer's state, not information it keeps).
const QString kKeptKeys[] = {DeviceInfoKey::FirmwareVersion,      DeviceInfoKey::PrinterSerialNumber,
                             DeviceInfoKey::ColorTableVersion,    DeviceInfoKey::ColorTableChecksum,
                             DeviceInfoKey::LifetimeCounter,      DeviceInfoKey::UsbISerialIsSet};

using Values = std::map<std::string, std::string>;

Values keptValues(const std::shared_ptr<DeviceInfo> &info)
{
    Values values;
    for (const QString &key : kKeptKeys) {
        const QVariant value = info ? info->value(key) : QVariant();
        values[key.toStdString()] = value.isValid() ? value.toString().toStdString() : "(none)";
    }
    return values;
}

// One printer per cell, each at a location of its own with a USB serial number naming it.
QString printerSetup(uint32_t location)
{
    return QStringLiteral("QX10:fw=QX10_0100:status=00000:serial=QX10-4711:lifetime=1234:ctver=CT_0100:ctsum=BEEF:"
                          "iserial=1:usbserial=MX%1:restart_ms=50:location=%1")
        .arg(location, 8, 16, QLatin1Char('0'));
}

}  // namespace

// The printer of one cell: the emulated device, what triggers its fault, and what it said before.
struct CellPrinter {
    uint32_t location = 0;
    std::shared_ptr<EmulatedPrinter> device;
    std::shared_ptr<FrameTriggers> triggers;
    QString key;
    QString usbSerial;
    Values good;
};

// The cells of one fault column run side by side, each on its own printer: a cell that waits out a
// bound of the product does not hold up the others.
class FaultMatrix : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(KvxModels::setDrivenModels({QStringLiteral("QX10")}, &error));
        Resources::setFirmwareDirectory(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
        presenter = std::make_shared<RecordingAlertPresenter>();
        presenter->setAnswer({kAlertSecondButtonReturn, false});
        AlertPresenter::setCurrent(presenter);
        bus = std::make_unique<SimulatedBus>();
        PrinterRegistry::setSharedNotificationPort(bus.get());
        registry = std::make_unique<PrinterRegistry>(*bus);
        // Small bounds, yet above the reply reader's own 5 s: a query read in vain fits in one wait
        // for Idle and in one exchange round, as it does with the product's bounds.
        bounds.statusWait = 7s;
        bounds.restart = 1500ms;
        bounds.pollInterval = 50ms;
        bounds.exchange = 8s;
        registry->updateOperations().setBounds(bounds);
    }

    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([this] { return updates().runningCount() == 0; }, 10s));
        registry.reset();
        EXPECT_TRUE(waitUntil([] { return UsbPrinter::liveObjectCount() == 0; }));
        PrinterRegistry::destroySharedNotificationPort();
        bus.reset();
        Resources::setFirmwareDirectory(QString());
    }

    // Fresh printers, listed with their probe's answers stored; false when one was not.
    bool plugIn(size_t count, std::vector<CellPrinter> *plugged)
    {
        static uint32_t next = 0x60000000;
        std::vector<CellPrinter> &cells = *plugged;
        cells.assign(count, CellPrinter());
        bool ok = true;
        for (CellPrinter &cell : cells) {
            cell.location = (next += 0x00010000);
            cell.triggers = std::make_shared<FrameTriggers>();
            cell.device = std::make_shared<EmulatedPrinter>(SimSetup::parse(printerSetup(cell.location)).printers().front());
            cell.usbSerial = QStringLiteral("MX%1").arg(cell.location, 8, 16, QLatin1Char('0'));
            cell.device->setFrameObserver([triggers = cell.triggers](const QString &command) { triggers->onFrame(command); });
            ok = bus->attach(cell.device, cell.location) == cell.location && ok;
        }
        for (CellPrinter &cell : cells) {
            if (!waitForSettledProbe(cell))
                return false;
            cell.key = printer(cell)->keyUSBdevice();
            cell.good = keptValues(printer(cell)->deviceInfoDict());
            for (const auto &[keyText, value] : cell.good)
                ok = value != "(none)" && ok;
            cell.device->clearRecords();
        }
        return ok;
    }
    // The fault is over: an unplugged printer comes back at its place; one that stayed is asked
    // again, as after another application let it go.
    void plugBackIn(CellPrinter &cell)
    {
        if (!bus->isAttached(cell.location))
            ASSERT_EQ(bus->attach(cell.device, cell.location), cell.location);
        else if (printer(cell))
            printer(cell)->probe();
        ASSERT_TRUE(waitForSettledProbe(cell));
    }
    void unplug(const std::vector<CellPrinter> &cells)
    {
        for (const CellPrinter &cell : cells)
            bus->detach(cell.location);
        EXPECT_TRUE(waitUntil([this] { return registry->printers().isEmpty() && UsbPrinter::liveObjectCount() == 0; }));
    }
    // The listed printer's probe has run and every answer it queued is stored.
    bool waitForSettledProbe(const CellPrinter &cell)
    {
        return waitUntilSettled([&] {
            const auto listed = printer(cell);
            return listed && !listed->hasPendingWork() && !listed->firmwareVersion().isNull()
                && !listed->isUpdateRunning() && listed->state() != UsbStateOpen;
        });
    }
    std::shared_ptr<KvxPrinter> printer(const CellPrinter &cell) const
    {
        for (const auto &listed : registry->printers()) {
            if (listed->locationID() == cell.location)
                return listed;
        }
        return nullptr;
    }
    KvxUpdateOperations &updates() { return registry->updateOperations(); }

    // Arms the fault: `target` is the frame it hits, `before` the frame after which the next write or
    // open is the one to fail.
    void armFault(CellPrinter &cell, Fault fault, const Moment &target, const Moment &before, int opens = 1)
    {
        const uint32_t at = cell.location;
        SimulatedBus *simBus = bus.get();
        EmulatedPrinter *device = cell.device.get();
        const QString command = QString::fromLatin1(target.command ? target.command : "");
        FrameTriggers &triggers = *cell.triggers;
        triggers.clear();
        switch (fault) {
        case Fault::Unplug:
            triggers.arm(target, [simBus, at] { simBus->detach(at); });
            break;
        case Fault::WriteFailure:
            triggers.arm(before, [simBus, at] { simBus->failNext(SimOperation::WritePipe, kIOReturnNotResponding, 1, at); });
            break;
        case Fault::ReadTimeout:
            triggers.arm(target, [simBus, at] { simBus->failNext(SimOperation::ReadPipe, kIOReturnTimeout, 1, at); });
            break;
        case Fault::ShortReply:
            triggers.arm(target, [device, command] { device->mutateNextReply(command, shortReply); });
            break;
        case Fault::OverlongReply:
            triggers.arm(target, [device, command] { device->mutateNextReply(command, overlongReply); });
            break;
        case Fault::HeldElsewhere:
            triggers.arm(before, [simBus, at, opens] {
                simBus->failNext(SimOperation::OpenSeize, kIOReturnExclusiveAccess, opens, at);
            });
            break;
        }
    }

    // The printer's complaints about the host, other than those the fault itself makes: the over-long
    // reply overruns the read, and the reply whose read was failed stays unread until the next command.
    static std::vector<std::string> unexpectedViolations(const CellPrinter &cell, Fault fault)
    {
        std::vector<std::string> list;
        for (const auto &violation : cell.device->violations()) {
            if ((fault == Fault::OverlongReply && violation.kind == ViolationKind::ReplyOverrun)
                || (fault == Fault::ReadTimeout && violation.kind == ViolationKind::UnreadReply))
                continue;
            list.push_back((QLatin1String(violationKindName(violation.kind)) + QStringLiteral(": ") + violation.command
                            + QStringLiteral(" ") + violation.detail)
                               .toStdString());
        }
        return list;
    }
    static std::string framesSeen(const CellPrinter &cell)
    {
        return cell.triggers->seen().join(QLatin1Char(',')).toStdString();
    }

    std::unique_ptr<SimulatedBus> bus;
    std::unique_ptr<PrinterRegistry> registry;
    std::shared_ptr<RecordingAlertPresenter> presenter;
    KvxFirmwareUpdate::Bounds bounds;
};

// ---- the probe ----------------------------------------------------------------------------------

namespace {

struct ProbeCell {
    Fault fault;
    const char *notApplicable;  // one word, or null
    const char *told;           // what the log or a notice says
    bool namesPrinter;          // the line that says it names the printer
};

struct ProbeRow {
    const char *query;
    const char *command;
    Moment before;  // the frame after which this query's write is the next one
    std::array<ProbeCell, kFaults.size()> cells;
};

// The seven queries in the probe's order; the probe opens the interface once, before the first.
#define PROBE_CELLS(held)                                                                                       \
    {{{Fault::Unplug, nullptr, "a printer object was removed", false},                                          \
      {Fault::WriteFailure, nullptr, "Communication error", false},                                             \
      {Fault::ReadTimeout, nullptr, "bad read (kIOReturnTimeout) on backchannel", true},                        \
      {Fault::ShortReply, nullptr, "short reply", true},                                                        \
      {Fault::OverlongReply, nullptr, "bad read (kIOReturnOverrun) on backchannel", true},                      \
      held}}
const ProbeCell kHeldAtOpen{Fault::HeldElsewhere, nullptr, "The printer is busy.", false};
const ProbeCell kOpenedOnce{Fault::HeldElsewhere, "opened-once", nullptr, false};

const ProbeRow kProbeRows[] = {
    {"status", "STATUS", {}, PROBE_CELLS(kHeldAtOpen)},
    {"firmware version", "INFO  FVER", {"STATUS"}, PROBE_CELLS(kOpenedOnce)},
    {"lifetime counter", "MNT_RDCOUNTER_LIFE", {"INFO  FVER"}, PROBE_CELLS(kOpenedOnce)},
    {"color table version", "TBL_RDVersion", {"MNT_RDCOUNTER_LIFE"}, PROBE_CELLS(kOpenedOnce)},
    {"color table checksum", "MNT_RDCTRLD_CHKSUM", {"TBL_RDVersion"}, PROBE_CELLS(kOpenedOnce)},
    {"serial number", "INFO  SERIAL_NUMBER", {"MNT_RDCTRLD_CHKSUM"}, PROBE_CELLS(kOpenedOnce)},
    {"USB iSerial flag", "MNT_RDUSB_ISERI_SET", {"INFO  SERIAL_NUMBER"}, PROBE_CELLS(kOpenedOnce)},
};
#undef PROBE_CELLS

}  // namespace

TEST_F(FaultMatrix, EachProbeQueryMeetsEachFault)
{
    // A query whose command did not go out reads in vain until the reply reader's bound (5 s).
    const auto probeBound = 5s + 2s;
    for (size_t column = 0; column < kFaults.size(); ++column) {
        const Fault fault = kFaults[column];
        std::vector<const ProbeRow *> rows;
        for (const ProbeRow &row : kProbeRows) {
            if (!row.cells[column].notApplicable)
                rows.push_back(&row);
        }
        std::vector<CellPrinter> cells;
        ASSERT_TRUE(plugIn(rows.size(), &cells));
        LogCapture log;
        presenter->clear();
        for (size_t i = 0; i < rows.size(); ++i)
            armFault(cells[i], fault, {rows[i]->command}, rows[i]->before);
        for (const CellPrinter &cell : cells)
            printer(cell)->probe();

        for (size_t i = 0; i < rows.size(); ++i) {
            const ProbeCell &probeCell = rows[i]->cells[column];
            CellPrinter &cell = cells[i];
            SCOPED_TRACE(std::string(rows[i]->query) + " / " + faultName(fault));
            if (fault == Fault::Unplug) {
                // The printer leaves the list; what it knew stays in the registry under its key.
                ASSERT_TRUE(waitUntil([&] { return !printer(cell); }, probeBound)) << framesSeen(cell);
                EXPECT_EQ(keptValues(UsbPrinter::deviceInfoForKey(cell.key)), cell.good);
            } else {
                ASSERT_TRUE(waitUntil([&] { return cell.triggers->allFired(); }, probeBound)) << framesSeen(cell);
                ASSERT_TRUE(waitUntil([&] { return waitForSettledProbe(cell); }, probeBound));
                EXPECT_EQ(keptValues(printer(cell)->deviceInfoDict()), cell.good);
            }
            QStringList told = log.matching(QLatin1String(probeCell.told));
            for (const auto &shown : presenter->shown()) {
                if (shown.alert.messageText.contains(QLatin1String(probeCell.told)))
                    told << shown.alert.messageText;
            }
            if (probeCell.namesPrinter)
                told = told.filter(cell.usbSerial);
            EXPECT_FALSE(told.isEmpty()) << "nothing says \"" << probeCell.told << "\"";
            // A printer that stayed but did not answer is named with what it keeps and what to do.
            if (fault != Fault::Unplug && fault != Fault::HeldElsewhere) {
                EXPECT_FALSE(log.matching(QStringLiteral("1 of 7 answers from")).filter(cell.usbSerial).isEmpty());
            }
        }
        // Afterwards each printer answers as before: every reply still belongs to its own command.
        bus->clearFaults();
        for (CellPrinter &cell : cells) {
            SCOPED_TRACE(std::string(faultName(fault)) + " / afterwards " + cell.usbSerial.toStdString());
            plugBackIn(cell);
            EXPECT_EQ(keptValues(printer(cell)->deviceInfoDict()), cell.good);
            EXPECT_EQ(unexpectedViolations(cell, fault), std::vector<std::string>());
        }
        unplug(cells);
    }
}
// ---- the update ---------------------------------------------------------------------------------

namespace {

// How an update cell ends.
enum class Outcome {
    Completes,   // the fault is absorbed (a poll or query is repeated) and the update succeeds
    StopsClean,  // nothing on the printer was changed; the update ends with a message and no journal
    Resumable,   // the update ends (or stops) with its journal at `journalStage`; a resume finishes it
};

struct UpdateCell {
    Fault fault;
    const char *notApplicable = nullptr;  // one word, or null
    Outcome outcome = Outcome::Completes;
    Stage journalStage = Stage::CheckingPackage;
    const char *told = nullptr;           // in the failure reason or a sheet
    Moment target{};                      // the frame the fault hits
    Moment before{};                      // for a failed write or open: the frame before it
    int opens = 1;                        // opens that fail (another application keeps it)
};

struct UpdateRow {
    Stage stage;
    std::vector<UpdateCell> cells;  // one per fault, in kFaults order
    // The stage the update reports while the row's frames go out: the update-mode command is sent
    // after the wait for the restart has been announced (the printer may be back before the send ends).
    std::optional<Stage> reportedAs = std::nullopt;
};

UpdateCell na(Fault fault, const char *reason)
{
    UpdateCell cell;
    cell.fault = fault;
    cell.notApplicable = reason;
    return cell;
}

UpdateCell at(Fault fault, Outcome outcome, Stage journalStage, const char *told, Moment target, Moment before = {},
              int opens = 1)
{
    return UpdateCell{fault, nullptr, outcome, journalStage, told, target, before, opens};
}

// The frames of a whole update, counted from the confirmation: STATUS 1 is the wait for Idle,
// FW_UPDFLASH_REWRITE; the printer restarts and its probe sends STATUS 2 … MNT_RDUSB_ISERI_SET 1; the
// resume step asks STATUS 3 (the update mode), FW_UPDFLASH_PROGRAM; the printer restarts, its probe
// sends STATUS 4 … ISERI 2, the resume step STATUS 5 and its probe STATUS 6, INFO  FVER 3 … ISERI 3;
// the color tables wait with STATUS 7, then TBL_CL, TBL_WTVersion 1, TBL_WTCTRLD_UPDATE_CW 1,
// TBL_RDVersion 4, MNT_RDCTRLD_CHKSUM 4, TBL_WTVersion 2, TBL_WTCTRLD_UPDATE_CW 2 and the check:
// TBL_RDVersion 5, MNT_RDCTRLD_CHKSUM 5.
const char *const kNeverBack = "did not come back after its restart";
const int kAlways = 1000;  // another application keeps the interface from the printer's return on

std::vector<UpdateRow> updateRows()
{
    using F = Fault;
    using O = Outcome;
    const Moment idlePoll{"STATUS", 1}, rewrite{"FW_UPDFLASH_REWRITE", 1}, loaderProbeEnd{"MNT_RDUSB_ISERI_SET", 1},
        loaderStatus{"STATUS", 3}, image{"FW_UPDFLASH_PROGRAM", 1}, versionPoll{"STATUS", 6},
        newVersion{"INFO  FVER", 3}, resumeProbeEnd{"MNT_RDUSB_ISERI_SET", 3}, tablePoll{"STATUS", 7},
        tableVersion{"TBL_WTVersion", 1}, table{"TBL_WTCTRLD_UPDATE_CW", 1}, lastTable{"TBL_WTCTRLD_UPDATE_CW", 2},
        check{"TBL_RDVersion", 5};
    return {
        {Stage::CheckingPackage,
         {na(F::Unplug, "no-io"), na(F::WriteFailure, "no-io"), na(F::ReadTimeout, "no-io"),
          na(F::ShortReply, "no-io"), na(F::OverlongReply, "no-io"),
          at(F::HeldElsewhere, O::StopsClean, {}, "could not be opened", {}, {})}},
        {Stage::WaitingForIdle,
         {at(F::Unplug, O::StopsClean, {}, "disconnected", idlePoll),
          at(F::WriteFailure, O::Completes, {}, nullptr, idlePoll, {}),
          at(F::ReadTimeout, O::Completes, {}, nullptr, idlePoll),
          at(F::ShortReply, O::Completes, {}, nullptr, idlePoll),
          at(F::OverlongReply, O::Completes, {}, nullptr, idlePoll), na(F::HeldElsewhere, "open")}},
        {Stage::EnteringUpdateMode,
         {at(F::Unplug, O::Resumable, Stage::WaitingForLoader, kNeverBack, rewrite),
          at(F::WriteFailure, O::Resumable, Stage::WaitingForLoader, kNeverBack, rewrite, idlePoll),
          na(F::ReadTimeout, "no-reply"), na(F::ShortReply, "no-reply"), na(F::OverlongReply, "no-reply"),
          na(F::HeldElsewhere, "open")},
         Stage::WaitingForLoader},
        {Stage::WaitingForLoader,
         {at(F::Unplug, O::Resumable, Stage::WaitingForLoader, kNeverBack, loaderStatus),
          at(F::WriteFailure, O::Completes, {}, nullptr, loaderStatus, loaderProbeEnd),
          at(F::ReadTimeout, O::Completes, {}, nullptr, loaderStatus),
          at(F::ShortReply, O::Completes, {}, nullptr, loaderStatus),
          at(F::OverlongReply, O::Completes, {}, nullptr, loaderStatus),
          at(F::HeldElsewhere, O::Resumable, Stage::WaitingForLoader, "Another application", {}, rewrite, kAlways)}},
        {Stage::SendingImage,
         {at(F::Unplug, O::Resumable, Stage::WaitingForRestart, kNeverBack, image),
          at(F::WriteFailure, O::Resumable, Stage::WaitingForRestart, kNeverBack, image, loaderStatus),
          na(F::ReadTimeout, "no-reply"), na(F::ShortReply, "no-reply"), na(F::OverlongReply, "no-reply"),
          at(F::HeldElsewhere, O::Resumable, Stage::SendingImage, "could not be opened", {}, loaderStatus)}},
        {Stage::WaitingForRestart,
         {at(F::Unplug, O::Resumable, Stage::WaitingForRestart, kNeverBack, newVersion),
          at(F::WriteFailure, O::Completes, {}, nullptr, newVersion, versionPoll),
          at(F::ReadTimeout, O::Completes, {}, nullptr, newVersion),
          at(F::ShortReply, O::Completes, {}, nullptr, newVersion),
          at(F::OverlongReply, O::Completes, {}, nullptr, newVersion),
          at(F::HeldElsewhere, O::Resumable, Stage::WaitingForRestart, "Another application", {}, image, kAlways)}},
        {Stage::WritingColorTables,
         {at(F::Unplug, O::Resumable, Stage::WritingColorTables, "disconnected", table),
          at(F::WriteFailure, O::Resumable, Stage::WritingColorTables, "Writing color table 300 failed", table,
             tableVersion),
          at(F::ReadTimeout, O::Completes, {}, nullptr, tablePoll),
          at(F::ShortReply, O::Completes, {}, nullptr, tablePoll),
          at(F::OverlongReply, O::Completes, {}, nullptr, tablePoll),
          at(F::HeldElsewhere, O::Resumable, Stage::WritingColorTables, "could not be opened", {}, resumeProbeEnd)}},
        {Stage::Confirming,
         {at(F::Unplug, O::Resumable, Stage::Confirming, "disconnected", check),
          at(F::WriteFailure, O::Completes, {}, nullptr, check, lastTable),
          at(F::ReadTimeout, O::Completes, {}, nullptr, check),
          at(F::ShortReply, O::Completes, {}, nullptr, check),
          at(F::OverlongReply, O::Completes, {}, nullptr, check), na(F::HeldElsewhere, "open")}},
    };
}

}  // namespace

TEST_F(FaultMatrix, EachUpdateStageMeetsEachFault)
{
    // The longest an update may take here: a wait for Idle, two restarts and an exchange round, with
    // room for the scheduler.
    const auto updateBound = bounds.statusWait + bounds.restart * 2 + bounds.exchange + 2s;
    const std::vector<UpdateRow> table = updateRows();
    for (size_t column = 0; column < kFaults.size(); ++column) {
        const Fault fault = kFaults[column];
        std::vector<std::pair<Stage, UpdateCell>> rows;
        std::vector<Stage> reported;
        for (const UpdateRow &row : table) {
            ASSERT_EQ(row.cells.size(), kFaults.size());
            ASSERT_EQ(row.cells[column].fault, fault);
            if (!row.cells[column].notApplicable) {
                rows.emplace_back(row.stage, row.cells[column]);
                reported.push_back(row.reportedAs.value_or(row.stage));
            }
        }
        std::vector<CellPrinter> cells;
        ASSERT_TRUE(plugIn(rows.size(), &cells));
        std::vector<std::shared_ptr<KvxUpdateOperation>> operations;
        // The stage the update was in when the fault's frame went out (for faults that hit a frame).
        std::vector<std::shared_ptr<std::atomic<int>>> stageAtFault;
        const bool hitsItsFrame = fault != Fault::WriteFailure && fault != Fault::HeldElsewhere;
        for (size_t i = 0; i < rows.size(); ++i) {
            const UpdateCell &cell = rows[i].second;
            armFault(cells[i], fault, cell.target, cell.before, cell.opens);
            stageAtFault.push_back(std::make_shared<std::atomic<int>>(-1));
            if (hitsItsFrame) {
                cells[i].triggers->arm(cell.target, [operations = &updates(), key = cells[i].key, at = stageAtFault[i]] {
                    if (const auto operation = operations->operationForKey(key))
                        at->store(int(operation->stage()));
                });
            }
            printer(cells[i])->updateFirmware();
        }
        for (const CellPrinter &cell : cells) {
            ASSERT_TRUE(waitUntil([&] { return updates().operationForKey(cell.key) != nullptr; }, 2s));
            operations.push_back(updates().operationForKey(cell.key));
        }

        for (size_t i = 0; i < rows.size(); ++i) {
            const UpdateCell &cell = rows[i].second;
            CellPrinter &cellPrinter = cells[i];
            const std::shared_ptr<KvxUpdateOperation> &operation = operations[i];
            SCOPED_TRACE(KvxUpdateOperation::stageName(rows[i].first).toStdString() + " / " + faultName(fault));
            ASSERT_TRUE(waitUntil([&] { return operation->isFinished() && !operation->isRunning(); }, updateBound))
                << "stage " << KvxUpdateOperation::stageName(operation->stage()).toStdString() << ", frames "
                << framesSeen(cellPrinter);
            EXPECT_TRUE(cellPrinter.triggers->allFired()) << "the fault never came: frames " << framesSeen(cellPrinter);
            if (hitsItsFrame) {
                EXPECT_EQ(stageAtFault[i]->load(), int(reported[i])) << "the fault came in another stage";
            }
            const std::optional<KvxUpdateJournalEntry> entry = updates().journal().entryForKey(cellPrinter.key);
            if (cell.outcome == Outcome::Completes) {
                EXPECT_TRUE(operation->succeeded()) << operation->failureReason().toStdString();
                EXPECT_FALSE(entry.has_value());
            } else {
                // The user is told what happened and what to do, in the update's result and its sheet.
                EXPECT_FALSE(operation->succeeded());
                const QString told = operation->failureReason() + QLatin1Char(' ') + operation->resultInformative();
                EXPECT_TRUE(told.contains(QLatin1String(cell.told)))
                    << "nothing says \"" << cell.told << "\": " << told.toStdString();
                if (cell.outcome == Outcome::StopsClean) {
                    EXPECT_FALSE(entry.has_value());
                    EXPECT_EQ(cellPrinter.device->state().imagesAccepted, 0);
                } else {
                    ASSERT_TRUE(entry.has_value()) << "the journal lost the update";
                    EXPECT_EQ(entry->stage, KvxUpdateOperation::stageJournalName(cell.journalStage));
                }
            }
        }

        // Back on the bus, an update left unfinished is finished: by itself when the printer object
        // still carries its progress, else by the user's resume.
        bus->clearFaults();
        for (size_t i = 0; i < rows.size(); ++i) {
            const UpdateCell &cell = rows[i].second;
            CellPrinter &cellPrinter = cells[i];
            SCOPED_TRACE(KvxUpdateOperation::stageName(rows[i].first).toStdString() + " / " + faultName(fault)
                         + " / afterwards");
            if (cell.outcome == Outcome::Resumable) {
                plugBackIn(cellPrinter);
                std::shared_ptr<KvxUpdateOperation> resumed = updates().operationForKey(cellPrinter.key);
                if (resumed == operations[i]) {
                    const KvxResumeOutcome outcome = updates().resume(printer(cellPrinter));
                    if (outcome.needsConfirmation) {
                        // Back on its old firmware: the whole update again, once confirmed like any.
                        printer(cellPrinter)->updateFirmware();
                        ASSERT_TRUE(waitUntil([&] { return updates().operationForKey(cellPrinter.key) != operations[i]; }, 2s));
                        resumed = updates().operationForKey(cellPrinter.key);
                    } else {
                        ASSERT_TRUE(outcome.operation) << outcome.error.toStdString();
                        resumed = outcome.operation;
                    }
                }
                ASSERT_TRUE(waitUntil([&] { return resumed->isFinished() && !resumed->isRunning(); }, updateBound));
                EXPECT_TRUE(resumed->succeeded()) << resumed->failureReason().toStdString();
                EXPECT_FALSE(updates().journal().entryForKey(cellPrinter.key).has_value());
            }
            const EmulatedPrinterState state = cellPrinter.device->state();
            EXPECT_FALSE(state.updateMode);
            EXPECT_EQ(state.firmwareVersion == QStringLiteral("QX10_0100"), cell.outcome == Outcome::StopsClean);
            EXPECT_EQ(state.colorTables.size(), cell.outcome == Outcome::StopsClean ? 0u : 2u);
            // The information the update does not change is what it was before.
            if (const auto listed = printer(cellPrinter)) {
                const Values now = keptValues(listed->deviceInfoDict());
                for (const QString &unchanged : {DeviceInfoKey::PrinterSerialNumber, DeviceInfoKey::LifetimeCounter})
                    EXPECT_EQ(now.at(unchanged.toStdString()), cellPrinter.good.at(unchanged.toStdString()));
            }
            EXPECT_EQ(unexpectedViolations(cellPrinter, fault), std::vector<std::string>());
        }
        unplug(cells);
    }
}
