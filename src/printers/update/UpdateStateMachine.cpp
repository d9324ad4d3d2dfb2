/*
 * The transitions of one firmware update, as pure functions of their arguments: next takes the
 * stage an update is in, the event that just happened and the facts known about the printer and
 * package, and returns the following step, with its stage, the action to carry out, a message, and
 * for an ending its result and what becomes of the journal entry. Each stage has its own function;
 * go builds a step that continues and fail builds one that ends at Failed. The caller carries out
 * the action and reports its outcome as the next event. canCancel, isUpToDate and planResume
 * answer their questions from the same facts, and nothing here talks to a printer or writes the
 * journal.
 */
#include "printers/update/UpdateStateMachine.h"

#include <QCoreApplication>

namespace UpdateStateMachine {

namespace {

using Stage = KvxUpdateStage;
using Event = UpdateEvent;
using Action = UpdateAction;

// The texts below are marked for this context; the English goes to the log and the journal.
UserText text(const char *source)
{
    // The context passed here must be the one each QT_TRANSLATE_NOOP below marks its text with, or
    // the lookup finds no translation for the marked source.
    return UserText::translated("UpdateStateMachine", source);
}

// A step that continues at stage with action; every field not set here keeps UpdateStep's default,
// so the step carries no result or journal decision of its own.
UpdateStep go(Stage stage, Action action, const UserText &message = UserText())
{
    UpdateStep step;
    step.stage = stage;
    step.action = action;
    step.message = message;
    return step;
}

// An ending at Stage::Failed; the action keeps its default, which is why a caller that wants one
// more action, as the reconnect in checkingPackage does, sets it afterwards.
UpdateStep fail(UpdateResult result, JournalAfterEnd journal, const UserText &message)
{
    UpdateStep step;
    step.stage = Stage::Failed;
    step.result = result;
    step.journal = journal;
    step.message = message;
    return step;
}

// Prepends the lines, so the step's own log lines follow: {found} added to a step logging nothing
// gives just [found].
UpdateStep withLog(UpdateStep step, const QStringList &lines)
{
    step.logLines = lines + step.logLines;
    return step;
}

// Shared by both restart waits when they time out, the loader wait and the wait after the image.
UserText restartMissing()
{
    return text(QT_TRANSLATE_NOOP("UpdateStateMachine", "The printer did not come back after its restart. "
                                                        "Check its connection and power, then try the update again."));
}

// A color-table failure (failure says why) and what to do about it.
UserText tablesAgain(const UserText &failure)
{
    // The failure text fills %1 and the advice follows it, so the advice always ends the message.
    return text(QT_TRANSLATE_NOOP("UpdateStateMachine", "%1 Resume the update to write the color tables again."))
        .arg(failure);
}

// A printer back from a restart that did not say what it is now.
UpdateStep unanswered(const UpdateFacts &facts)
{
    // Which cause is named, in order: a printer held by another application, then a
    // firmware-version query left unanswered; any other unanswered query gets the status text.
    const UserText reason = facts.heldElsewhere
        ? text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                 "Another application is using the printer, so its update cannot go on. Quit that "
                                 "application, then resume the update."))
        : facts.unanswered == UnansweredQuery::FirmwareVersion
        ? text(QT_TRANSLATE_NOOP("UpdateStateMachine", "The printer did not tell its firmware version after its "
                                                       "restart. Check its connection, then resume the update."))
        : text(QT_TRANSLATE_NOOP("UpdateStateMachine", "The printer did not tell its status after its restart. "
                                                       "Check its connection, then resume the update."));
    // The entry stays and the update goes on when the printer arrives again, since it may still be
    // mid-update.
    return fail(UpdateResult::Failed, JournalAfterEnd::KeepAndResumeOnArrival, reason);
}

// The first stage once the package is known, from what the printer runs now.
UpdateStep firstStage(const UpdateFacts &facts)
{
    // A printer already waiting in its update mode skips the idle wait and the restart into the
    // loader and gets the image at once.
    if (facts.mode == PrinterMode::UpdateMode)
        return go(Stage::SendingImage, Action::SendImage,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine", "sending the firmware image")));
    // Example: the printer runs 2.1 and the package is 2.1, so no image is sent and the update
    // goes straight to the color tables, polling for Idle first.
    if (facts.firmwareVersion == facts.packageVersion)
        return go(Stage::WritingColorTables, Action::PollStatus,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine", "the printer already runs firmware %1: only its "
                                                               "color tables are written; waiting for it to be Idle"))
                      .arg(facts.packageVersion));
    // Otherwise the normal path: wait for Idle, then enter the update mode.
    return go(Stage::WaitingForIdle, Action::PollStatus,
              text(QT_TRANSLATE_NOOP("UpdateStateMachine", "waiting for the printer to be Idle")));
}

UpdateStep checkingPackage(Event event, const UpdateFacts &facts)
{
    switch (event) {
    case Event::Started:
        // A printer whose firmware is not known cannot be compared with the package afterwards: it is
        // asked to reconnect, which probes it again.
        if (facts.mode != PrinterMode::UpdateMode && facts.firmwareVersion.isNull()) {
            // Result None and the entry removed, since nothing was sent; fail leaves no action, so
            // ReEnumerate is set afterwards.
            UpdateStep step = fail(UpdateResult::None, JournalAfterEnd::Remove,
                                   text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                          "the printer has not told its firmware version yet; it was "
                                                          "asked to reconnect. Try the update again once it is listed "
                                                          "with its version.")));
            step.action = Action::ReEnumerate;
            return step;
        }
        // The stage stays CheckingPackage until PackageChecked reports whether the package can be
        // used.
        return go(Stage::CheckingPackage, Action::CheckPackage,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine", "checking the package")));
    case Event::PackageChecked:
        // A printer in its update mode keeps waiting for an image, so the entry stays for its
        // return; a printer in normal mode was not touched, so the entry goes.
        if (!facts.packageUsable)
            return fail(UpdateResult::FileCorruption,
                        facts.mode == PrinterMode::UpdateMode ? JournalAfterEnd::KeepAndResumeOnArrival
                                                              : JournalAfterEnd::Remove,
                        text(QT_TRANSLATE_NOOP("UpdateStateMachine", "there is a problem with the firmware files")));
        return firstStage(facts);
    // Keep rather than Remove: an entry already in the journal is an earlier interrupted update's
    // and must survive this cancel.
    case Event::Cancelled:
        // Nothing of this update was journaled yet; an entry there is an interrupted update's, which
        // still needs finishing.
        return fail(UpdateResult::None, JournalAfterEnd::Keep,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine", "cancelled; nothing was sent")));
    // Any other event repeats the package check at the same stage.
    default:
        return go(Stage::CheckingPackage, Action::CheckPackage);
    }
}

UpdateStep waitingForIdle(Event event, const UpdateFacts &facts)
{
    switch (event) {
    // Polling goes on until the printer answers Idle; only a TimedOut event ends the wait.
    case Event::StatusAnswered:
        if (facts.idle)
            return go(Stage::EnteringUpdateMode, Action::PrepareUpdateMode,
                      text(QT_TRANSLATE_NOOP("UpdateStateMachine", "telling the printer to enter its update mode")));
        return go(Stage::WaitingForIdle, Action::PollStatus);
    // An unanswered status is not a failure here: the next poll may be answered.
    case Event::StatusUnanswered:
        return go(Stage::WaitingForIdle, Action::PollStatus);
    // Nothing was sent yet, so each failure of this stage removes the entry.
    case Event::PrinterLeft:
        return fail(UpdateResult::Failed, JournalAfterEnd::Remove,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                           "The printer was disconnected before the update started; nothing was "
                                           "changed on it. Connect it and try the update again.")));
    case Event::Unreachable:
        // The message is the failure text the caller put in the facts.
        return fail(UpdateResult::Failed, JournalAfterEnd::Remove, facts.failure);
    case Event::TimedOut:
        return fail(UpdateResult::Failed, JournalAfterEnd::Remove,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine", "The printer did not become ready for the update.")));
    case Event::Cancelled:
        return fail(UpdateResult::None, JournalAfterEnd::Remove,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine", "cancelled; nothing was sent")));
    default:
        return go(Stage::WaitingForIdle, Action::PollStatus);
    }
}

UpdateStep enteringUpdateMode(Event event, const UpdateFacts &)
{
    // Any other event repeats the preparation, so the command is sent only after Prepared.
    if (event == Event::Prepared)
        // Waiting for the loader is announced before the command goes out: the printer may be back
        // before the write returns.
        return go(Stage::WaitingForLoader, Action::EnterUpdateMode,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine", "waiting for the printer to restart in its update mode")));
    return go(Stage::EnteringUpdateMode, Action::PrepareUpdateMode);
}

UpdateStep waitingForLoader(Event event, const UpdateFacts &facts)
{
    // Log text only, in English and untranslated, prepended to the arrival steps below.
    const QString found = QStringLiteral("found a device waiting for firmware update");
    switch (event) {
    case Event::Sent:
        // A failed write still waits for the restart, since the command may have reached the
        // printer anyway.
        if (facts.writeFailed)
            return go(Stage::WaitingForLoader, Action::AwaitPrinter,
                      text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                             "the update-mode command may not have reached the printer; waiting for "
                                             "it to restart all the same")));
        return go(Stage::WaitingForLoader, Action::AwaitPrinter);
    // Arrival is sorted by what the printer now says: no answer, its update mode, the package's
    // version already, or its old firmware.
    case Event::PrinterArrived:
        if (facts.mode == PrinterMode::Unknown)
            return withLog(unanswered(facts), {found});
        if (facts.mode == PrinterMode::UpdateMode)
            return withLog(go(Stage::SendingImage, Action::SendImage,
                              text(QT_TRANSLATE_NOOP("UpdateStateMachine", "sending the firmware image"))),
                           {found, QStringLiteral("device is in firmware update mode ... uploading firmware")});
        // Here the mode is Normal and the version equals the package's, so firstStage leads to
        // WritingColorTables.
        if (facts.firmwareVersion == facts.packageVersion)
            return withLog(firstStage(facts), {found});
        // Back on its old firmware: the update-mode command did not take, nothing was changed.
        return withLog(fail(UpdateResult::Failed, JournalAfterEnd::Remove,
                            text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                   "The printer is not in its firmware update mode. The update was "
                                                   "not started; try it again."))),
                       {found});
    // Keep, not KeepAndResumeOnArrival: the entry stays for a resume, but an arrival does not
    // resume it by itself.
    case Event::TimedOut:
        return fail(UpdateResult::Failed, JournalAfterEnd::Keep, restartMissing());
    default:
        return go(Stage::WaitingForLoader, Action::AwaitPrinter);
    }
}

UpdateStep sendingImage(Event event, const UpdateFacts &facts)
{
    switch (event) {
    case Event::Sent:
        // Whether or not the write reported an error, the next stage is the restart wait; a
        // printer that lost the image comes back in its update mode and waitingForRestart sends it
        // again.
        if (facts.writeFailed)
            return go(Stage::WaitingForRestart, Action::AwaitPrinter,
                      text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                             "the image did not reach the printer; waiting for it to come back")));
        return go(Stage::WaitingForRestart, Action::AwaitPrinter,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine", "waiting for the printer to store its new firmware and restart")));
    case Event::PrinterLeft:
        // A printer that lost the image comes back in its update mode and gets it again.
        return go(Stage::WaitingForRestart, Action::AwaitPrinter,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                         "the image did not reach the printer; waiting for it to come back")));
    // packageFailure decides whether the ending reads as file corruption or as a plain failure.
    case Event::NotSent:
        // The printer waits in its update mode: the update goes on when it comes back with a good package.
        return fail(facts.packageFailure ? UpdateResult::FileCorruption : UpdateResult::Failed,
                    JournalAfterEnd::KeepAndResumeOnArrival, facts.failure);
    case Event::Unreachable:
        return fail(UpdateResult::Failed, JournalAfterEnd::KeepAndResumeOnArrival, facts.failure);
    default:
        return go(Stage::SendingImage, Action::SendImage);
    }
}

UpdateStep waitingForRestart(Event event, const UpdateFacts &facts)
{
    // As above, log text only, prepended to every arrival outcome.
    const QString found = QStringLiteral("found a device rebooting after firmware update");
    switch (event) {
    case Event::PrinterArrived: {
        if (facts.mode == PrinterMode::Unknown)
            return withLog(unanswered(facts), {found});
        if (facts.mode == PrinterMode::UpdateMode)
            // It left while the image was on its way and still waits with the old firmware: sending
            // the image again is the only way it becomes usable.
            return withLog(go(Stage::SendingImage, Action::SendImage,
                              text(QT_TRANSLATE_NOOP("UpdateStateMachine", "sending the firmware image again"))),
                           {found, QStringLiteral("device is still in firmware update mode ... uploading firmware again")});
        // A reference into facts, valid for this call.
        const QString &now = facts.firmwareVersion;
        // Same version as before the image: the printer did not take it; result None and the entry
        // removed.
        if (now == facts.previousFirmwareVersion)
            return withLog(fail(UpdateResult::None, JournalAfterEnd::Remove,
                                text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                       "the printer still runs firmware %1 after the image was sent; "
                                                       "the color tables were not written"))
                                    .arg(now)),
                           {found, QStringLiteral("firmware version unchanged at ") + now});
        // Example: previous 1.0, now 2.0 gives "firmware version changed from 1.0 to 2.0".
        const QStringList lines = {found, QStringLiteral("firmware version changed from ") + facts.previousFirmwareVersion
                                              + QStringLiteral(" to ") + now};
        // A printer that changed firmware, but not to the package's version, gets no tables.
        if (now != facts.packageVersion)
            // The tables belong to the package's firmware: they do not go to a printer running another.
            return withLog(fail(UpdateResult::Failed, JournalAfterEnd::Remove,
                                text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                       "The printer reports firmware %1 after the update, not the "
                                                       "package's %2; the color tables were not written."))
                                    .arg(now, facts.packageVersion)),
                           lines);
        // The firmware changed to the package's version, so the tables follow once the printer is
        // Idle.
        return withLog(go(Stage::WritingColorTables, Action::PollStatus,
                          text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                 "waiting for the printer to be Idle for its color tables"))),
                       lines);
    }
    case Event::TimedOut:
        return fail(UpdateResult::Failed, JournalAfterEnd::Keep, restartMissing());
    default:
        return go(Stage::WaitingForRestart, Action::AwaitPrinter);
    }
}

UpdateStep writingColorTables(Event event, const UpdateFacts &facts)
{
    switch (event) {
    // The stage stays WritingColorTables while polling and while the tables are written; only a
    // successful Sent moves on to Confirming.
    case Event::StatusAnswered:
        if (facts.idle)
            return go(Stage::WritingColorTables, Action::WriteColorTables,
                      text(QT_TRANSLATE_NOOP("UpdateStateMachine", "writing the color tables")));
        return go(Stage::WritingColorTables, Action::PollStatus);
    case Event::StatusUnanswered:
        return go(Stage::WritingColorTables, Action::PollStatus);
    case Event::Sent:
        // A failed table write ends with TablesFailed and keeps the entry, so a resume can write
        // the tables again.
        if (facts.writeFailed)
            return fail(UpdateResult::TablesFailed, JournalAfterEnd::Keep,
                        tablesAgain(facts.failure));
        return go(Stage::Confirming, Action::ReadTableVersion,
                  text(QT_TRANSLATE_NOOP("UpdateStateMachine", "checking the color table version the printer reports")));
    // Every failure of this stage keeps the entry, since the firmware may already be the new one.
    case Event::TimedOut:
        return fail(UpdateResult::TablesFailed, JournalAfterEnd::Keep,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                           "The printer did not become ready for the color tables. Resume the "
                                           "update to write the color tables again.")));
    case Event::PrinterLeft:
        return fail(UpdateResult::TablesFailed, JournalAfterEnd::Keep,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                           "The printer was disconnected during the color tables. Resume the update "
                                           "to write the color tables again.")));
    // Both events share one message built from the caller's failure text.
    case Event::Unreachable:
    case Event::NotSent:
        return fail(UpdateResult::TablesFailed, JournalAfterEnd::Keep,
                    tablesAgain(facts.failure));
    // Unlike the cancels before anything was sent, this one keeps the entry.
    case Event::Cancelled:
        // The printer may run its new firmware without its tables: the journal keeps what is left to do.
        return fail(UpdateResult::None, JournalAfterEnd::Keep,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine", "cancelled before the color tables were sent")));
    default:
        return go(Stage::WritingColorTables, Action::PollStatus);
    }
}

UpdateStep confirming(Event event, const UpdateFacts &facts)
{
    switch (event) {
    case Event::TablesRead: {
        // The update counts as succeeded whatever the read-back says; a missing or different table
        // version only adds a warning.
        UpdateStep step = go(Stage::Succeeded, Action::None);
        step.result = UpdateResult::Succeeded;
        // Each table write was answered already; what the printer reports afterwards is only looked
        // at: nothing says how every printer of the family words it.
        if (facts.colorTableVersion.isNull())
            step.warning = text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                  "The printer did not tell its color table version after the update."));
        else if (!tableVersionMatches(facts.colorTableVersion, facts.packageTableVersion))
            step.warning = text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                  "The printer reports color table version %1 instead of the written %2."))
                               .arg(facts.colorTableVersion, facts.packageTableVersion);
        // Only a warning is logged, and in English, so the log reads the same in every language.
        if (!step.warning.isEmpty())
            step.logLines << QStringLiteral("color table read-back: ") + step.warning.english;
        // Succeeded carries Action::None, so nothing more is done for this update.
        return step;
    }
    case Event::PrinterLeft:
        return fail(UpdateResult::TablesFailed, JournalAfterEnd::Keep,
                    text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                           "The printer was disconnected during the color tables. Resume the update "
                                           "to write the color tables again.")));
    default:
        return go(Stage::Confirming, Action::ReadTableVersion);
    }
}

}  // namespace

UpdateStep next(KvxUpdateStage stage, UpdateEvent event, const UpdateFacts &facts)
{
    // Each stage is routed to its own function with the same event and facts.
    switch (stage) {
    case Stage::CheckingPackage:
        return checkingPackage(event, facts);
    case Stage::WaitingForIdle:
        return waitingForIdle(event, facts);
    case Stage::EnteringUpdateMode:
        return enteringUpdateMode(event, facts);
    case Stage::WaitingForLoader:
        return waitingForLoader(event, facts);
    case Stage::SendingImage:
        return sendingImage(event, facts);
    case Stage::WaitingForRestart:
        return waitingForRestart(event, facts);
    case Stage::WritingColorTables:
        return writingColorTables(event, facts);
    case Stage::Confirming:
        return confirming(event, facts);
    // Succeeded and Failed fall through to the line below.
    case Stage::Succeeded:
    case Stage::Failed:
        break;
    }
    // A finished update stays where it is, with nothing to do, whatever the event.
    return go(stage, Action::None);
}

bool canCancel(KvxUpdateStage stage, bool anythingSent)
{
    // Once anything was sent no stage can be cancelled.
    if (anythingSent)
        return false;
    // With nothing sent yet, only these three stages cancel; the update-mode, loader, image and
    // restart stages never do.
    return stage == Stage::CheckingPackage || stage == Stage::WaitingForIdle || stage == Stage::WritingColorTables;
}

bool tableVersionMatches(const QString &reported, const QString &written)
{
    // An empty written version never matches; only the reported one is trimmed.
    return !written.isEmpty() && reported.trimmed() == written;
}

bool isUpToDate(const UpdateFacts &facts)
{
    // Up to date needs all of these: normal mode, a usable package with a version, the same
    // firmware, and matching table versions.
    return facts.mode == PrinterMode::Normal && facts.packageUsable && !facts.packageVersion.isEmpty()
        && facts.firmwareVersion == facts.packageVersion
        && tableVersionMatches(facts.colorTableVersion, facts.packageTableVersion);
}

ResumePlan planResume(const ResumeIdentity *journal, const ResumeIdentity &now, const UpdateFacts &facts)
{
    // The plan keeps its default kind and carries a reason for each refusal below.
    ResumePlan plan;
    // journal is null when no entry names the printer, as for one found in its update mode; the
    // identity checks are then skipped.
    if (journal) {
        // An empty value on either side counts as not known rather than different: recorded ""
        // against current "X" does not differ.
        const auto differs = [](const QString &recorded, const QString &current) {
            return !recorded.isEmpty() && !current.isEmpty() && recorded != current;
        };
        // An empty serial number reads as "unknown" in the message.
        const auto serialNumber = [](const QString &serial) {
            //: a printer serial number that is not known
            return serial.isEmpty() ? text(QT_TRANSLATE_NOOP("UpdateStateMachine", "unknown")) : UserText::verbatim(serial);
        };
        // Printer identity is checked before the package, so another printer is refused with that
        // reason even if the package changed too.
        if (differs(journal->model, now.model) || differs(journal->printerSerialNumber, now.printerSerialNumber)) {
            plan.reason = text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                                 "the interrupted update was for another printer (%1, serial number "
                                                 "%2); this one is %3, serial number %4. Nothing was sent."))
                              .arg(UserText::verbatim(journal->model), serialNumber(journal->printerSerialNumber),
                                   UserText::verbatim(now.model), serialNumber(now.printerSerialNumber));
            return plan;
        }
        if (differs(journal->packageVersion, now.packageVersion) || differs(journal->packageDigest, now.packageDigest)) {
            // The same version with a differing digest means other files under the same version,
            // and gets its own text.
            plan.reason = journal->packageVersion == now.packageVersion
                ? text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                         "the firmware package changed since the interrupted update began (it was "
                                         "%1, it is now %2 with other files). Put back the package it began with to "
                                         "finish it; nothing was sent."))
                      .arg(journal->packageVersion, now.packageVersion)
                : text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                         "the firmware package changed since the interrupted update began (it was "
                                         "%1, it is now %2). Put back the package it began with to finish it; "
                                         "nothing was sent."))
                      .arg(journal->packageVersion, now.packageVersion);
            return plan;
        }
    }
    // With nothing known about the mode, where the update stopped cannot be told, so there is no
    // plan.
    switch (facts.mode) {
    case PrinterMode::Unknown:
        plan.reason = text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                             "the printer has not told its status, so where its update stopped is "
                                             "not known; check its connection and try again. Nothing was sent."));
        return plan;
    case PrinterMode::UpdateMode:
        // A printer in its update mode can only go on with the image, whatever version it ran
        // before.
        plan.kind = ResumePlan::Kind::Resume;
        return plan;
    case PrinterMode::Normal:
        break;
    }
    // Null, not empty, is the test: a version never told is refused.
    if (facts.firmwareVersion.isNull()) {
        plan.reason = text(QT_TRANSLATE_NOOP("UpdateStateMachine",
                                             "the printer has not told its firmware version yet; try again once it "
                                             "is listed with its version. Nothing was sent."));
        return plan;
    }
    // Example: package 2.0 and the printer running 2.0 is a Resume, its tables still to write;
    // running 1.0 means it never left the old firmware, so StartOver.
    plan.kind = facts.firmwareVersion == now.packageVersion ? ResumePlan::Kind::Resume : ResumePlan::Kind::StartOver;
    return plan;
}

}  // namespace UpdateStateMachine
