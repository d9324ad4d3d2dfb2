#pragma once

// Where a firmware update goes next, decided in one place: from the stage it is in, the event that
// ended its last action, and the facts — what the printer itself reports (its mode, whether it is
// Idle, its firmware and color-table versions) and what the package holds. Success is what the
// printer reports: the update ends well only when the printer runs exactly the package's firmware and
// took every color table.
//
// Pure: no I/O, no threads, no clock, so every transition can be checked in a table. The update
// operation (KvxUpdateOperation) owns the position, runs the actions the steps name and turns what
// happens into the next event. docs/ARCHITECTURE.md shows the whole table.

#include "base/UserText.h"
#include "printers/update/KvxFirmwareUpdate.h"

#include <QString>
#include <QStringList>

enum class UpdateEvent {
    Started,           // the operation began: a confirmed update or a resume
    Prepared,          // the printer object is marked for the update-mode command (status, identity)
    PackageChecked,    // the package was read and checked
    StatusAnswered,    // the printer answered a status poll (mode, idle)
    StatusUnanswered,  // a status poll got no answer in time
    PrinterArrived,    // the printer is back after a restart and told its mode and versions (or did not)
    PrinterLeft,       // the printer left the bus
    Unreachable,       // the printer could not be opened (failure says why); nothing was sent
    NotSent,           // a transfer did not start: the package changed or cannot be used (failure says why)
    Sent,              // the action's frames went out (writeFailed: one of them was not written)
    TablesRead,        // the printer answered the color-table version query (or did not)
    TimedOut,          // the stage's bound ended first
    Cancelled,         // the person stopped the update while nothing had been sent
};

// What a printer back from a restart did not tell.
enum class UnansweredQuery {
    None,
    Status,
    FirmwareVersion,
};

enum class PrinterMode {
    Unknown,     // the printer has not answered its status
    Normal,      // its firmware runs
    UpdateMode,  // its loader waits for a firmware image ("Firmware Update Mode")
};

struct UpdateFacts {
    // ---- the printer, as it last answered ----
    PrinterMode mode = PrinterMode::Unknown;
    bool idle = false;              // its last status was Idle (a real code that reads 0)
    QString firmwareVersion;        // null while it has not told it
    QString colorTableVersion;      // null while it has not told it
    UnansweredQuery unanswered = UnansweredQuery::None;  // PrinterArrived without an answer: what it did not tell
    bool heldElsewhere = false;     // another application holds its interface
    // ---- the update ----
    QString previousFirmwareVersion;  // what it ran before the update began ("unknown" when not told)
    bool packageUsable = false;       // found, complete, and its image passes the S-record check
    QString packageVersion;           // the package's firmware version ("QX10_0130")
    QString packageTableVersion;      // the version text of the last table written ("QX10_600_0130.CWD")
    // ---- the last action ----
    bool writeFailed = false;         // Sent: a frame was not written
    UserText failure;                 // Unreachable, NotSent, Sent with writeFailed: why, for people
    bool packageFailure = false;      // NotSent: the package cannot be used (a file is broken or missing)
};

enum class UpdateAction {
    None,              // the update has ended
    CheckPackage,      // read the package, check it, keep what it holds for the transfers
    PollStatus,        // after the poll interval (at once the first time), ask the printer's status
    PrepareUpdateMode, // the printer object shows the update and keeps its identity for after the restart
    EnterUpdateMode,   // the update-mode command; the printer restarts into its loader
    AwaitPrinter,      // wait, within the restart bound, for the printer to come back
    SendImage,         // the firmware image to the loader; the printer writes its flash and restarts
    WriteColorTables,  // the table clear and the two tables with their versions
    ReadTableVersion,  // the color-table version the printer reports after the tables
    ReEnumerate,       // ask the printer to reconnect (the update ends)
};

// What happens to the printer's journal entry when the update ends.
enum class JournalAfterEnd {
    Remove,                 // nothing is left to do, or nothing was changed on the printer
    Keep,                   // the printer still needs the update: a resume finishes it
    KeepAndResumeOnArrival, // the same, and the update goes on by itself when the printer comes back
};

// The result the people are shown when the update ends.
enum class UpdateResult {
    None,            // no sheet (cancelled, asked to reconnect, the firmware did not change)
    Succeeded,       // "Firmware update was successful!"
    FileCorruption,  // the package's files cannot be used
    Failed,          // "There was a problem with the firmware update!" and why
    TablesFailed,    // the same with the previous and current firmware versions
};

struct UpdateStep {
    KvxUpdateStage stage = KvxUpdateStage::Failed;  // the stage after this step
    UpdateAction action = UpdateAction::None;
    UserText message;      // what the update does now, or why it ended; for people
    QStringList logLines;  // the update's own INFO lines for this step
    // At the end:
    UpdateResult result = UpdateResult::None;
    JournalAfterEnd journal = JournalAfterEnd::Remove;
    UserText warning;      // a success the printer's read-back does not quite confirm

    bool ended() const { return stage == KvxUpdateStage::Succeeded || stage == KvxUpdateStage::Failed; }
};

namespace UpdateStateMachine {

// The one transition function.
UpdateStep next(KvxUpdateStage stage, UpdateEvent event, const UpdateFacts &facts);

// Whether a person may stop the update in this stage: only while it waits before anything was sent.
bool canCancel(KvxUpdateStage stage, bool anythingSent);

// The printer already has everything the package holds: its firmware and its color tables.
bool isUpToDate(const UpdateFacts &facts);

// Whether the reported color-table version is the one written (the printer may pad it with blanks).
bool tableVersionMatches(const QString &reported, const QString &written);

// The printer and the package as an interrupted update's journal entry names them, and as they are now.
struct ResumeIdentity {
    QString model;
    QString printerSerialNumber;  // empty when not known
    QString packageVersion;
    QString packageDigest;        // empty when not known (an entry of an older version)
};

struct ResumePlan {
    enum class Kind {
        Refused,    // touch nothing: reason says why
        Resume,     // the update goes on from what the printer reports
        StartOver,  // the printer never left its old firmware: the whole update again, once confirmed
    };
    Kind kind = Kind::Refused;
    UserText reason;
};

// A resume: the journal's entry (when there is one) against the printer and the package now, then
// the printer's mode and firmware decide where it goes on.
ResumePlan planResume(const ResumeIdentity *journal, const ResumeIdentity &now, const UpdateFacts &facts);

}  // namespace UpdateStateMachine
