/*
 * These tests exercise the Log calls and the direct logLine and logRawLine calls through
 * LogFixture, which starts each test from a fresh log and catches the stderr lines in a list. They
 * check the stderr label and stored letter of each level, the splitting of multi-line debug text,
 * that message text is never used as a format, update notifications, the date string, and the size
 * bound of the in-memory log. Loops that need an empty stored log per case call Log::resetState
 * and set the application name again. The caught stderr list is never cleared inside a test, so
 * cases slice it from a count taken beforehand.
 */
#include "LogFixture.h"

#include <QTimeZone>

#include <functional>

namespace {

// One level case: the level given to logLevel, the exact stderr line including its line end, and
// the letter the stored line must start with.
struct LevelCase {
    // Signed and wide, so negative and out-of-range levels can be tried.
    int64_t level;
    const char *stderrLine;
    const char *letter;
};

}  // namespace

using LogLines = LogFixture;

TEST_F(LogLines, EachLevelHasItsLabelAndLetter)
{
    // Levels 0 to 4 each have their own label; 7 and -1 show that a level outside that range falls
    // back to the debug label and the letter D. Only debug lines carry the application name on
    // stderr.
    const LevelCase cases[] = {
        {0, "INFO: m\n", "I"},
        {1, "DEBUG: TestApp: m\n", "D"},
        {2, "DEBUG2: TestApp: m\n", "D2"},
        {3, "ERROR: m\n", "E"},
        {4, "WARN: m\n", "W"},
        {7, "DEBUG: TestApp: m\n", "D"},
        {-1, "DEBUG: TestApp: m\n", "D"},
    };
    for (const LevelCase &c : cases) {
        // Empties the stored log so storedLines holds only this case's line; the name is then set
        // again, as SetUp does, because the expected debug lines contain "TestApp".
        Log::resetState();
        Log::setApplicationName(QStringLiteral("TestApp"));
        // The fixture's caught list survives resetState, so only the lines after this count belong
        // to this case.
        const qsizetype before = stderrLines().size();
        Log::logLevel(c.level, QStringLiteral("m"));

        const QStringList written = stderrLines().mid(before);
        ASSERT_EQ(written.size(), 1) << c.level;
        EXPECT_EQ(written.first(), QLatin1String(c.stderrLine)) << c.level;
        const QStringList stored = storedLines();
        ASSERT_EQ(stored.size(), 1) << c.level;
        const auto match = storedLineShape().match(stored.first());
        ASSERT_TRUE(match.hasMatch()) << stored.first().toStdString();
        EXPECT_EQ(match.captured(1), QLatin1String(c.letter)) << c.level;
        EXPECT_EQ(match.captured(2), QStringLiteral(" m")) << c.level;
    }
}

// The direct lines of the rest of the program are kept beside the log class's own, so the log file
// has the whole log, each line with its level's letter.
TEST_F(LogLines, DirectLinesAreStoredWithTheirLetters)
{
    // Turned on once for all cases, so every expected stored text has "TestApp: " after the
    // letter.
    Log::setLogsApplicationName(true);
    // Each row runs one direct call and gives the letter plus the message as stored. The Warn row
    // shows a trailing line end dropped, the Error row an escape character stored as the text
    // \x1B, and the raw line an "ERROR: " prefix read as level E and kept in the message.
    const struct {
        std::function<void()> write;
        const char *stored;
    } cases[] = {
        {[] { logLine(LogLevel::Info, QStringLiteral("probe")); }, "I TestApp: probe"},
        {[] { logLine(LogLevel::Debug, QStringLiteral("detail")); }, "D TestApp: detail"},
        {[] { logLine(LogLevel::Debug2, QStringLiteral("more")); }, "D2 TestApp: more"},
        {[] { logLine(LogLevel::Warn, QStringLiteral("odd\n")); }, "W TestApp: odd"},
        {[] { logLine(LogLevel::Error, QStringLiteral("bad \x1b[2J")); }, "E TestApp: bad \\x1B[2J"},
        {[] { logRawLine(QStringLiteral("ERROR: QueryInterface() returned [1]")); },
         "E TestApp: ERROR: QueryInterface() returned [1]"},
    };
    for (const auto &c : cases) {
        // The stored log is not reset between rows, so only the lines after this count are
        // checked.
        const qsizetype before = storedLines().size();
        c.write();
        const QStringList stored = storedLines().mid(before);
        ASSERT_EQ(stored.size(), 1) << c.stored;
        const auto match = storedLineShape().match(stored.first());
        ASSERT_TRUE(match.hasMatch()) << stored.first().toStdString();
        // captured(2) starts with the space after the date, so "I" plus " TestApp: probe" gives "I
        // TestApp: probe".
        EXPECT_EQ(match.captured(1) + match.captured(2), QLatin1String(c.stored));
    }
}

TEST_F(LogLines, ErrAndDebugUseTheirLevels)
{
    Log::err(QStringLiteral("broken"));
    Log::debug(QStringLiteral("detail"));
    // Error lines leave out the application name and debug lines include it, even within the same
    // test.
    EXPECT_EQ(stderrLines(), (QStringList{QStringLiteral("ERROR: broken\n"), QStringLiteral("DEBUG: TestApp: detail\n")}));
}

TEST_F(LogLines, DebugWritesOneLinePerPiece)
{
    // Pieces are the message split at each line end: a trailing line end adds an empty last piece,
    // and an empty message still gives one empty line.
    const struct {
        const char *message;
        QStringList pieces;
    } cases[] = {
        {"one line", {QStringLiteral("one line")}},
        {"first\nsecond", {QStringLiteral("first"), QStringLiteral("second")}},
        {"text\n", {QStringLiteral("text"), QString()}},
        {"a\n\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"", {QString()}},
    };
    for (const auto &c : cases) {
        Log::resetState();
        Log::setApplicationName(QStringLiteral("TestApp"));
        const qsizetype before = stderrLines().size();
        Log::debug(QLatin1String(c.message));

        // For example, "a\n\nb" expects "DEBUG: TestApp: a\n", "DEBUG: TestApp: \n" and "DEBUG:
        // TestApp: b\n".
        QStringList expectedStderr;
        for (const QString &piece : c.pieces)
            expectedStderr << QStringLiteral("DEBUG: TestApp: ") + piece + QLatin1Char('\n');
        EXPECT_EQ(stderrLines().mid(before), expectedStderr) << c.message;
        const QStringList stored = storedLines();
        ASSERT_EQ(stored.size(), c.pieces.size()) << c.message;
        for (qsizetype i = 0; i < stored.size(); ++i)
            EXPECT_EQ(storedLineShape().match(stored.at(i)).captured(2), QLatin1Char(' ') + c.pieces.at(i)) << c.message;
    }
}

// Outside text is only ever an argument: format directives reach the log as they stand.
TEST_F(LogLines, MessageTextIsNeverAFormat)
{
    // Directives from several formatting styles plus an escaped percent; each must reach stderr
    // and the stored log unchanged.
    const QString hostile = QStringLiteral("%s %n %@ %1 %%");
    Log::err(hostile);
    EXPECT_EQ(stderrLines(), QStringList{QStringLiteral("ERROR: ") + hostile + QLatin1Char('\n')});
    EXPECT_TRUE(Log::inMemoryLog().endsWith(QLatin1Char(' ') + hostile + QLatin1Char('\n')));
}

TEST_F(LogLines, ApplicationNameInStoredLinesWhenAsked)
{
    Log::setLogsApplicationName(true);
    Log::logLevel(0, QStringLiteral("hello"));
    // value(0) returns an empty string when nothing was stored, so the check fails instead of
    // indexing past the end.
    EXPECT_EQ(storedLineShape().match(storedLines().value(0)).captured(2), QStringLiteral(" TestApp: hello"));
}

TEST_F(LogLines, WithoutStderrAndFileNothingIsRecorded)
{
    // No log file is set in this test, so with stderr off nothing is stored and no notification is
    // sent, even with notifications on.
    Log::setLogsToStderr(false);
    Log::setNotifiesLogUpdates(true);
    int notified = 0;
    QObject::connect(LogNotifier::instance(), &LogNotifier::logFileUpdated, qApp,
                     [&] { ++notified; });
    Log::err(QStringLiteral("lost"));
    Log::debug(QStringLiteral("a\nb"));
    QObject::disconnect(LogNotifier::instance(), nullptr, qApp, nullptr);
    EXPECT_TRUE(stderrLines().isEmpty());
    EXPECT_TRUE(Log::inMemoryLog().isEmpty());
    EXPECT_EQ(notified, 0);
}

TEST_F(LogLines, NotificationCarriesTheStoredLine)
{
    QStringList paths;
    QStringList added;
    QObject::connect(LogNotifier::instance(), &LogNotifier::logFileUpdated, qApp,
                     [&](const QString &path, const QString &line) {
                         paths << path;
                         added << line;
                     });
    // This line is stored but not announced, so only the two pieces of the next message reach the
    // lambda.
    Log::debug(QStringLiteral("quiet"));   // notifications are off by default
    Log::setNotifiesLogUpdates(true);
    Log::debug(QStringLiteral("one\ntwo"));
    QObject::disconnect(LogNotifier::instance(), nullptr, qApp, nullptr);

    ASSERT_EQ(added.size(), 2);
    // No log file was set, so the notification's path is a null string.
    EXPECT_TRUE(paths.at(0).isNull());
    // The stored log splits into [quiet, one, two, ""]; mid(1) joined with line ends gives
    // "one…\ntwo…\n", which equals the two notified lines only if each carries its own line end.
    EXPECT_EQ(added.join(QString()), Log::inMemoryLog().split(QLatin1Char('\n')).mid(1).join(QLatin1Char('\n')));
    EXPECT_TRUE(added.at(1).endsWith(QStringLiteral(" two\n")));
    // The notice name and the key for the added text must keep exactly these spellings.
    EXPECT_EQ(QLatin1String(kLogFileUpdatedNotice), QStringLiteral("MOBREL_LogFileDidUpdate"));
    EXPECT_EQ(QLatin1String(kLogFileAddedTextKey), QStringLiteral("MOBREL_LogFileAddedString"));
}

// The calendar year, also in the days of late December that belong to the next year's first week.
TEST(LogDate, UsesTheCalendarYearAndTheZoneOffset)
{
    // The offset is given in seconds: 3600 prints as +0100 and -(5·3600+30·60) as -0530; the
    // milliseconds are padded to three digits, so 7 prints as 007.
    const struct {
        QDateTime when;
        const char *text;
    } cases[] = {
        {QDateTime(QDate(2024, 12, 30), QTime(23, 59, 58, 7), QTimeZone(3600)),
         "[2024/12/30 23:59:58.007 +0100]"},
        {QDateTime(QDate(2025, 12, 31), QTime(8, 5, 0, 999), QTimeZone(-(5 * 3600 + 30 * 60))),
         "[2025/12/31 08:05:00.999 -0530]"},
        {QDateTime(QDate(2021, 1, 2), QTime(0, 0), QTimeZone::utc()), "[2021/01/02 00:00:00.000 +0000]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Log::logDateString(c.when), QLatin1String(c.text));
}

// The time of a line written now is the local time now, with the zone's offset of now (the offset
// is looked up once in a while, not for every line).
TEST(LogDate, ALineWrittenNowCarriesTheLocalTimeAndOffsetOfNow)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString text = Log::logDateString();
    const QDateTime after = QDateTime::currentDateTime();
    // 31 characters: "[" + 23 for the date and time + " " + 5 for the offset + "]".
    ASSERT_EQ(text.size(), 31) << text.toStdString();
    const QDateTime written(QDateTime::fromString(text.mid(1, 23), QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")));
    ASSERT_TRUE(written.isValid()) << text.toStdString();
    // Compared as wall-clock readings: both sides are local times without a zone.
    const auto reading = [](const QDateTime &when) { return QDateTime(when.date(), when.time()); };
    // A margin of one millisecond on either side of the wall-clock readings taken before and after
    // the call.
    EXPECT_GE(written, reading(before).addMSecs(-1));
    EXPECT_LE(written, reading(after).addMSecs(1));
    // The last 7 characters, " +hhmm]", must match the offset computed for the time just after the
    // call.
    EXPECT_EQ(text.right(7), Log::logDateString(after).right(7));
}

TEST_F(LogLines, InMemoryLogIsBounded)
{
    // Each stored line comes to about 9,039 characters, so 150 lines (about 1,356,000) must go
    // over the 1,000,000 bound and force trimming.
    const QString filler(9000, QLatin1Char('x'));
    for (int i = 0; i < 150; ++i)
        Log::logLevel(0, QStringLiteral("%1 ").arg(i, 3, 10, QLatin1Char('0')) + filler);

    const QString log = Log::inMemoryLog();
    const qsizetype lineLength = storedLines().last().size() + 1;
    // At most the bound plus one line; the lower check shows that trimming drops little more than
    // it needs to.
    EXPECT_LE(log.size(), 1000000 + lineLength);
    EXPECT_GT(log.size(), 1000000 - 10000);
    EXPECT_TRUE(log.endsWith(QStringLiteral(" 149 ") + filler + QLatin1Char('\n')));
    // The first line's number is gone, so trimming removes lines from the oldest end.
    EXPECT_FALSE(log.contains(QStringLiteral(" 000 ")));   // the oldest lines went first
}

// Lines longer than one trim step still leave the log within its bound.
TEST_F(LogLines, InMemoryLogStaysBoundedWithLinesLongerThanTheTrimStep)
{
    // About 20,000 characters per line and 200 lines, about four million in all, so each line is
    // longer than one trim step.
    const QString filler(20000, QLatin1Char('x'));
    for (int i = 0; i < 200; ++i)
        Log::logLevel(0, QStringLiteral("%1 ").arg(i, 3, 10, QLatin1Char('0')) + filler);

    const QString log = Log::inMemoryLog();
    const qsizetype lineLength = storedLines().last().size() + 1;
    EXPECT_LE(log.size(), 1000000 + lineLength);
    EXPECT_TRUE(log.endsWith(QStringLiteral(" 199 ") + filler + QLatin1Char('\n')));
}
