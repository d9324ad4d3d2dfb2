// The update's transition function as one table: stage, event and what the printer and the package
// say, to the next stage, what is done (sent) next, and how an ending leaves the journal and the result.

#include "printers/update/UpdateStateMachine.h"

#include "support/MarkingTranslator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Stage = KvxUpdateStage;
using Event = UpdateEvent;
using Action = UpdateAction;
using Mode = PrinterMode;
using Journal = JournalAfterEnd;
using Result = UpdateResult;

// A printer running QX10_0100, Idle, with the QX10_0130 package at hand.
UpdateFacts facts(const std::function<void(UpdateFacts &)> &change = {})
{
    // Every field of the baseline is set before change runs, so a row's lambda overrides only the
    // fields it names and keeps the rest of this printer and package.
    UpdateFacts f;
    f.mode = Mode::Normal;
    f.idle = true;
    // The running firmware equals the previous one and is older than packageVersion, which is the
    // case the table's "old firmware: the whole update" row expects to send the printer through
    // both restarts.
    f.firmwareVersion = QStringLiteral("QX10_0100");
    // The printer's table version differs from packageTableVersion on purpose, so a plain facts()
    // at Confirming reads back a different version and must still succeed, with a warning.
    f.colorTableVersion = QStringLiteral("QX10_600_0100.CWD");
    f.previousFirmwareVersion = QStringLiteral("QX10_0100");
    f.packageUsable = true;
    f.packageVersion = QStringLiteral("QX10_0130");
    f.packageTableVersion = QStringLiteral("QX10_600_0130.CWD");
    // An empty std::function would throw std::bad_function_call if called, so this check is what
    // lets facts() be called with no argument.
    if (change)
        change(f);
    return f;
}

// The last action failed and said why.
const auto failing = [](UpdateFacts &f) { f.failure = UserText::verbatim(QStringLiteral("why")); };

// running captures the pointer, not a copy of the text, so it is meant for string literals; it
// changes only firmwareVersion, leaving mode Normal and the printer Idle.
const auto running = [](const char *version) {
    return [version](UpdateFacts &f) { f.firmwareVersion = QString::fromLatin1(version); };
};

}  // namespace

// Each row feeds one stage, event and set of facts to UpdateStateMachine::next and compares the
// stage and action it returns; result and journal are compared only when the step ends.
TEST(UpdateStateMachine, EachStageEventAndFactLeadsWhereThePrinterSays)
{
    // result and journal default to None and Remove, so a row spells them out only when an ending
    // differs from that, or fills them in to reach the journal field.
    struct Row {
        const char *name;
        Stage stage;
        Event event;
        UpdateFacts facts;
        Stage next;
        Action action;
        Result result = Result::None;
        Journal journal = Journal::Remove;
    };
    // Some rows show less obvious rules: leaving during the image goes on to WaitingForRestart
    // rather than failing, a cancel while checking keeps the journal while a cancel while waiting
    // removes it, and an unknown mode after a restart keeps the journal to resume on arrival.
    const Row table[] = {
        // The start: what the printer runs decides which stages it needs.
        {"start", Stage::CheckingPackage, Event::Started, facts(), Stage::CheckingPackage, Action::CheckPackage},
        {"start, firmware not told", Stage::CheckingPackage, Event::Started,
         facts([](UpdateFacts &f) { f.firmwareVersion.clear(); }), Stage::Failed, Action::ReEnumerate},
        {"package broken", Stage::CheckingPackage, Event::PackageChecked,
         facts([](UpdateFacts &f) { f.packageUsable = false; }), Stage::Failed, Action::None, Result::FileCorruption},
        {"package broken, printer in its loader", Stage::CheckingPackage, Event::PackageChecked,
         facts([](UpdateFacts &f) { f.packageUsable = false; f.mode = Mode::UpdateMode; }), Stage::Failed, Action::None,
         Result::FileCorruption, Journal::KeepAndResumeOnArrival},
        {"old firmware: the whole update", Stage::CheckingPackage, Event::PackageChecked, facts(), Stage::WaitingForIdle,
         Action::PollStatus},
        {"package firmware already: only the tables", Stage::CheckingPackage, Event::PackageChecked,
         facts(running("QX10_0130")), Stage::WritingColorTables, Action::PollStatus},
        {"in its loader: the image", Stage::CheckingPackage, Event::PackageChecked,
         facts([](UpdateFacts &f) { f.mode = Mode::UpdateMode; }), Stage::SendingImage, Action::SendImage},
        {"cancelled while checking", Stage::CheckingPackage, Event::Cancelled, facts(), Stage::Failed, Action::None,
         Result::None, Journal::Keep},
        // Waiting for Idle: nothing is sent until the printer says it is.
        {"printing", Stage::WaitingForIdle, Event::StatusAnswered, facts([](UpdateFacts &f) { f.idle = false; }),
         Stage::WaitingForIdle, Action::PollStatus},
        {"no answer is not Idle", Stage::WaitingForIdle, Event::StatusUnanswered, facts(), Stage::WaitingForIdle,
         Action::PollStatus},
        {"Idle", Stage::WaitingForIdle, Event::StatusAnswered, facts(), Stage::EnteringUpdateMode,
         Action::PrepareUpdateMode},
        {"left before anything was sent", Stage::WaitingForIdle, Event::PrinterLeft, facts(), Stage::Failed,
         Action::None, Result::Failed},
        {"never Idle", Stage::WaitingForIdle, Event::TimedOut, facts(), Stage::Failed, Action::None, Result::Failed},
        {"cannot be opened", Stage::WaitingForIdle, Event::Unreachable, facts(failing), Stage::Failed, Action::None,
         Result::Failed},
        {"cancelled while waiting", Stage::WaitingForIdle, Event::Cancelled, facts(), Stage::Failed, Action::None},
        // Restart 1: announced before the command, which may bring the printer back before it returns.
        {"update mode prepared", Stage::EnteringUpdateMode, Event::Prepared, facts(), Stage::WaitingForLoader,
         Action::EnterUpdateMode},
        {"command written", Stage::WaitingForLoader, Event::Sent, facts(), Stage::WaitingForLoader, Action::AwaitPrinter},
        {"back in its loader", Stage::WaitingForLoader, Event::PrinterArrived,
         facts([](UpdateFacts &f) { f.mode = Mode::UpdateMode; }), Stage::SendingImage, Action::SendImage},
        {"back on its old firmware", Stage::WaitingForLoader, Event::PrinterArrived, facts(), Stage::Failed,
         Action::None, Result::Failed},
        {"back without an answer", Stage::WaitingForLoader, Event::PrinterArrived,
         facts([](UpdateFacts &f) { f.mode = Mode::Unknown; }), Stage::Failed, Action::None, Result::Failed,
         Journal::KeepAndResumeOnArrival},
        {"not back", Stage::WaitingForLoader, Event::TimedOut, facts(), Stage::Failed, Action::None, Result::Failed,
         Journal::Keep},
        // The image.
        {"image written", Stage::SendingImage, Event::Sent, facts(), Stage::WaitingForRestart, Action::AwaitPrinter},
        {"left during the image", Stage::SendingImage, Event::PrinterLeft, facts(), Stage::WaitingForRestart,
         Action::AwaitPrinter},
        {"package changed before the image", Stage::SendingImage, Event::NotSent, facts(failing), Stage::Failed,
         Action::None, Result::Failed, Journal::KeepAndResumeOnArrival},
        {"package broken before the image", Stage::SendingImage, Event::NotSent,
         facts([](UpdateFacts &f) { f.packageFailure = true; f.failure = UserText::verbatim(QStringLiteral("broken")); }), Stage::Failed,
         Action::None, Result::FileCorruption, Journal::KeepAndResumeOnArrival},
        // Restart 2: the printer must run exactly the package's firmware.
        {"back on the package's firmware", Stage::WaitingForRestart, Event::PrinterArrived, facts(running("QX10_0130")),
         Stage::WritingColorTables, Action::PollStatus},
        {"back in its loader: the image again", Stage::WaitingForRestart, Event::PrinterArrived,
         facts([](UpdateFacts &f) { f.mode = Mode::UpdateMode; }), Stage::SendingImage, Action::SendImage},
        {"back on the old firmware", Stage::WaitingForRestart, Event::PrinterArrived, facts(), Stage::Failed,
         Action::None},
        {"back on another firmware", Stage::WaitingForRestart, Event::PrinterArrived, facts(running("QX10_0120")),
         Stage::Failed, Action::None, Result::Failed},
        {"not back after the image", Stage::WaitingForRestart, Event::TimedOut, facts(), Stage::Failed, Action::None,
         Result::Failed, Journal::Keep},
        // The tables: Idle first, every write checked; the read-back only looked at.
        {"tables wait for Idle", Stage::WritingColorTables, Event::StatusAnswered,
         facts([](UpdateFacts &f) { f.idle = false; }), Stage::WritingColorTables, Action::PollStatus},
        {"Idle for the tables", Stage::WritingColorTables, Event::StatusAnswered, facts(), Stage::WritingColorTables,
         Action::WriteColorTables},
        {"tables written", Stage::WritingColorTables, Event::Sent, facts(), Stage::Confirming, Action::ReadTableVersion},
        {"a table write failed", Stage::WritingColorTables, Event::Sent, facts([](UpdateFacts &f) { f.writeFailed = true; }),
         Stage::Failed, Action::None, Result::TablesFailed, Journal::Keep},
        {"left during the tables", Stage::WritingColorTables, Event::PrinterLeft, facts(), Stage::Failed, Action::None,
         Result::TablesFailed, Journal::Keep},
        {"cancelled before the tables", Stage::WritingColorTables, Event::Cancelled, facts(), Stage::Failed,
         Action::None, Result::None, Journal::Keep},
        {"read back as written", Stage::Confirming, Event::TablesRead,
         facts([](UpdateFacts &f) { f.colorTableVersion = QStringLiteral("QX10_600_0130.CWD  "); }), Stage::Succeeded,
         Action::None, Result::Succeeded},
        {"read back otherwise", Stage::Confirming, Event::TablesRead, facts(), Stage::Succeeded, Action::None,
         Result::Succeeded},
    };
    // Rows are checked one by one, so an expectation that fails in one row does not stop the rows
    // after it.
    for (const Row &row : table) {
        // SCOPED_TRACE adds the row's name to every failure reported in this iteration, which is
        // the only way to tell the rows apart in the output.
        SCOPED_TRACE(row.name);
        // next is called without an instance, so a step depends only on the stage, event and facts
        // given here.
        const UpdateStep step = UpdateStateMachine::next(row.stage, row.event, row.facts);
        EXPECT_EQ(step.stage, row.next);
        EXPECT_EQ(step.action, row.action);
        // For steps that have not ended, result and journal are not looked at, so the defaults in
        // those rows put no demand on them.
        if (step.ended()) {
            EXPECT_EQ(step.result, row.result);
            EXPECT_EQ(step.journal, row.journal);
            // Fails only when the message is empty and the result is not Succeeded: every ending
            // other than success must explain itself, while a success may end without a message.
            EXPECT_FALSE(step.message.isEmpty() && step.result != Result::Succeeded);
        }
    }
}

TEST(UpdateStateMachine, AReadBackThatDiffersIsAWarningAndTheVersionsAreNamed)
{
    // facts() reads back QX10_600_0100.CWD against the written QX10_600_0130.CWD; the mismatch
    // does not change the result, it only fills the warning.
    const UpdateStep step = UpdateStateMachine::next(Stage::Confirming, Event::TablesRead, facts());
    EXPECT_EQ(step.result, Result::Succeeded);
    // The warning must name both versions, the one read back first and the one written second.
    EXPECT_EQ(step.warning.shown, QStringLiteral("The printer reports color table version QX10_600_0100.CWD instead of the "
                                           "written QX10_600_0130.CWD."));
    // A printer that reports no table version at all is still a success, yet it must not pass
    // silently: the warning has to be non-empty.
    const UpdateStep silent = UpdateStateMachine::next(Stage::Confirming, Event::TablesRead,
                                                       facts([](UpdateFacts &f) { f.colorTableVersion.clear(); }));
    EXPECT_EQ(silent.result, Result::Succeeded);
    EXPECT_FALSE(silent.warning.isEmpty());
}

TEST(UpdateStateMachine, OnlyTheWaitsBeforeAnythingWasSentCanBeCancelled)
{
    // These three stages can be cancelled only when the second argument is false; with true, every
    // one of them refuses.
    for (Stage stage : {Stage::CheckingPackage, Stage::WaitingForIdle, Stage::WritingColorTables}) {
        EXPECT_TRUE(UpdateStateMachine::canCancel(stage, false)) << int(stage);
        EXPECT_FALSE(UpdateStateMachine::canCancel(stage, true)) << int(stage);
    }
    // The remaining stages, the two final ones included, refuse a cancel even with false, so
    // passing false is enough to show them closed.
    for (Stage stage : {Stage::EnteringUpdateMode, Stage::WaitingForLoader, Stage::SendingImage, Stage::WaitingForRestart,
                        Stage::Confirming, Stage::Succeeded, Stage::Failed})
        EXPECT_FALSE(UpdateStateMachine::canCancel(stage, false)) << int(stage);
}

// Each row starts from the recorded identity, changes at most one field of a copy, and asks
// planResume whether to resume, start over or refuse, given what the printer reports now.
TEST(UpdateStateMachine, AResumeChecksThePrinterAndThePackageThenGoesByWhatThePrinterRuns)
{
    using Plan = UpdateStateMachine::ResumePlan::Kind;
    // The recorded fields are, in order, the model, the printer's serial number, the package
    // version and the package digest, as the row lambdas that change them show.
    const UpdateStateMachine::ResumeIdentity recorded{QStringLiteral("QX10"), QStringLiteral("QX10-AAAAAA"),
                                                      QStringLiteral("QX10_0130"), QStringLiteral("d1")};
    struct Row {
        const char *name;
        // now edits a copy of the recorded identity; an empty function leaves that copy identical,
        // so the row tests only the facts.
        std::function<void(UpdateStateMachine::ResumeIdentity &)> now;
        UpdateFacts facts;
        Plan plan;
        // reason is a part of the text the plan must contain, not the whole of it; rows that
        // expect an empty part put no demand on the wording.
        const char *reason;
    };
    // A missing serial number in the loader still resumes, but a changed serial refuses and names
    // the recorded model and serial; an old firmware on the same printer starts over instead of
    // resuming.
    const Row table[] = {
        {"the same printer in its loader", {}, facts([](UpdateFacts &f) { f.mode = Mode::UpdateMode; }), Plan::Resume,
         ""},
        {"the same printer on the new firmware", {}, facts(running("QX10_0130")), Plan::Resume, ""},
        {"the same printer on its old firmware", {}, facts(), Plan::StartOver, ""},
        {"another printer", [](auto &n) { n.printerSerialNumber = QStringLiteral("QX10-BBBBBB"); },
         facts(running("QX10_0120")), Plan::Refused, "for another printer (QX10, serial number QX10-AAAAAA)"},
        {"another model", [](auto &n) { n.model = QStringLiteral("QX20"); }, facts(), Plan::Refused, "another printer"},
        {"another package", [](auto &n) { n.packageVersion = QStringLiteral("QX10_0140"); }, facts(), Plan::Refused,
         "package changed"},
        {"the package's files changed", [](auto &n) { n.packageDigest = QStringLiteral("d2"); }, facts(), Plan::Refused,
         "with other files"},
        {"a loader that tells no serial number", [](auto &n) { n.printerSerialNumber.clear(); },
         facts([](UpdateFacts &f) { f.mode = Mode::UpdateMode; }), Plan::Resume, ""},
        {"no status yet", {}, facts([](UpdateFacts &f) { f.mode = Mode::Unknown; }), Plan::Refused, "not told its status"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        // Copying first keeps recorded intact for the rows after this one, since planResume
        // compares against it.
        UpdateStateMachine::ResumeIdentity now = recorded;
        if (row.now)
            row.now(now);
        // recorded is handed over by pointer while now and the facts are handed over by reference.
        const UpdateStateMachine::ResumePlan plan = UpdateStateMachine::planResume(&recorded, now, row.facts);
        EXPECT_EQ(plan.kind, row.plan);
        EXPECT_TRUE(plan.reason.shown.contains(QLatin1String(row.reason))) << plan.reason.shown.toStdString();
        // No translator is installed in this test, so the shown text must equal the English one
        // word for word.
        EXPECT_EQ(plan.reason.english, plan.reason.shown);
    }
}

TEST(UpdateStateMachine, PeopleSeeTheTranslationAndTheLogKeepsTheEnglishWithTheVersionsIntact)
{
    // While this translator lives, texts from the UpdateStateMachine context are shown in the form
    // MarkingTranslator::marked gives, so the shown and the English text can be told apart.
    const MarkingTranslator translator({QStringLiteral("UpdateStateMachine")});
    // A version a printer told, with what would be a placeholder in a format: it is not read as one.
    const UpdateStep refused = UpdateStateMachine::next(
        Stage::WaitingForRestart, Event::PrinterArrived, facts(running("QX10_%2")));
    // The %2 in the reported version must come through as written, in the English text and, inside
    // the marking, in the shown one alike.
    const QString english =
        QStringLiteral("The printer reports firmware QX10_%2 after the update, not the package's QX10_0130; the color "
                       "tables were not written.");
    EXPECT_EQ(refused.message.english, english);
    EXPECT_EQ(refused.message.shown, MarkingTranslator::marked(english));
    // The log lines must carry no marking, so the log keeps English even while people see the
    // translation.
    for (const QString &line : refused.logLines)
        EXPECT_FALSE(line.contains(QStringLiteral("«"))) << line.toStdString();

    // A reason built from another: each text gets its own.
    const UpdateStep tables = UpdateStateMachine::next(
        Stage::WritingColorTables, Event::Sent, facts([](UpdateFacts &f) {
            // The failure carries a different text for each side, so the message is built twice:
            // the English reason with the English sentence, the shown reason with the translated
            // one.
            f.writeFailed = true;
            f.failure = UserText{QStringLiteral("Writing failed."), QStringLiteral("«Writing failed.»")};
        }));
    // The reason is followed by a space and the sentence asking to resume, which matches the Keep
    // journal of the failed table write in the table above.
    EXPECT_EQ(tables.message.english, QStringLiteral("Writing failed. Resume the update to write the color tables again."));
    EXPECT_EQ(tables.message.shown,
              MarkingTranslator::marked(QStringLiteral("«Writing failed.» Resume the update to write the color tables again.")));

    const UpdateStep confirmed = UpdateStateMachine::next(Stage::Confirming, Event::TablesRead, facts());
    // The warning shown to people starts with the marking, so it went through the translator.
    EXPECT_TRUE(confirmed.warning.shown.startsWith(QStringLiteral("«The printer reports color table version")));
    // ASSERT rather than EXPECT, since last() on an empty list would be undefined.
    ASSERT_FALSE(confirmed.logLines.isEmpty());
    // The last log line is a fixed prefix followed by the English warning, so the log records the
    // read-back mismatch in English.
    EXPECT_EQ(confirmed.logLines.last(), QStringLiteral("color table read-back: ") + confirmed.warning.english);
    // The English warning must carry no marking, which shows it was built apart from the shown
    // text.
    EXPECT_FALSE(confirmed.warning.english.contains(QStringLiteral("«")));
}
