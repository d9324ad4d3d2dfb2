// The built kvxctl program: its exit status and output streams, and watch ending on a signal.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(KVXCTL_PATH);

// The SigBlk mask of each thread of a process, by thread id.
QMap<QString, quint64> blockedSignalsPerThread(qint64 pid)
{
    QMap<QString, quint64> masks;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;  // the thread ended meanwhile
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:"))
                masks.insert(task, line.mid(7).trimmed().toULongLong(nullptr, 16));
        }
    }
    return masks;
}

quint64 signalBit(int signalNumber)
{
    return quint64(1) << (signalNumber - 1);
}

}  // namespace

TEST(KvxctlProgramTest, StderrShowsWhatItsVerbosityAsksAndTheLogFileKeepsEverything)
{
    // The default place of the log is the state directory of the test's own environment.
    const QString defaultLog = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/kvx-printer-utility/kvx-printer-utility.log");
    QTemporaryDir directory;
    const struct {
        const char *name;
        QStringList options;
        QString log;
        bool info;   // INFO lines on stderr
        bool debug;  // DEBUG lines and hex dumps on stderr
    } cases[] = {
        {"quiet", {}, defaultLog, false, false},
        {"-v", {QStringLiteral("-v")}, defaultLog, true, false},
        {"--verbose", {QStringLiteral("--verbose")}, defaultLog, true, false},
        {"-vv and --log-file", {QStringLiteral("-vv"), QStringLiteral("--log-file"), directory.filePath(QStringLiteral("own.log"))},
         directory.filePath(QStringLiteral("own.log")), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(c.log);
        QProcess process;
        process.start(kProgram, c.options + QStringList{QStringLiteral("--simulate"), QStringLiteral("list")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());

        // The table and nothing else: a header and two printers.
        EXPECT_EQ(out.count(QLatin1Char('\n')), 3) << out.toStdString();
        EXPECT_TRUE(out.startsWith(QLatin1String("#  KEY"))) << out.toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("KVX Printer Utility:")));
        if (!c.info) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
        EXPECT_EQ(err.contains(QLatin1String("INFO: KVX Printer Utility: running probe on KVX QX30")), c.info) << err.toStdString();
        EXPECT_EQ(err.contains(QLatin1String("DEBUG: KVX Printer Utility: 00000000  ")), c.debug) << err.toStdString();
        for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QLatin1String("INFO: KVX Printer Utility: ")) || line.startsWith(QLatin1String("DEBUG"))) << line.toStdString();

        // Whatever stderr showed, the file has the whole log, every line naming the application.
        QFile file(c.log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.log.toStdString();
        const QStringList stored = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_FALSE(stored.filter(QRegularExpression(QStringLiteral(R"(^I \[[^]]+\] KVX Printer Utility: running probe on KVX QX30)"))).isEmpty());
        EXPECT_FALSE(stored.filter(QRegularExpression(QStringLiteral(R"(^D \[[^]]+\] KVX Printer Utility: 00000000  )"))).isEmpty());
        EXPECT_EQ(stored.filter(QRegularExpression(QStringLiteral(R"(^(I|D|D2|W|E) \[[^]]+\] KVX Printer Utility: )"))).size(), stored.size());
        EXPECT_TRUE(stored.filter(QStringLiteral("kvxctl:")).isEmpty());
    }
}

TEST(KvxctlProgramTest, RealUsbListsWhatIsThere)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("list"), QStringLiteral("--timeout"), QStringLiteral("20")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Whatever this machine has attached: a table, or a plain word that there is nothing.
    EXPECT_TRUE(out.startsWith(QLatin1String("#  KEY")) || out == QLatin1String("No printers found.\n")) << out.toStdString();
    if (err.contains(QLatin1String("No USB bus is available"))) {
        EXPECT_EQ(out, QStringLiteral("No printers found.\n"));
    }
}

TEST(KvxctlProgramTest, WatchEndsCleanlyOnSigterm)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--json")});
    ASSERT_TRUE(process.waitForStarted(60000));
    // Two arrivals are printed once the registry has started.
    QByteArray out;
    while (out.count('\n') < 2 && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ASSERT_GE(out.count('\n'), 2) << out.toStdString();
    EXPECT_TRUE(out.startsWith("{\"event\":\"added\""));
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// Whichever thread the kernel would pick for a process-directed signal, none but the main thread's
// read takes it: every thread blocks both signals, workers and bus threads included.
TEST(KvxctlProgramTest, EveryThreadLeavesTerminationSignalsToTheMainThread)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--json")});
    ASSERT_TRUE(process.waitForStarted(60000));
    QByteArray out;
    while (out.count('\n') < 2 && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ASSERT_GE(out.count('\n'), 2) << out.toStdString();

    const QMap<QString, quint64> masks = blockedSignalsPerThread(process.processId());
    EXPECT_GT(masks.size(), 1) << "the printers' workers run beside the main thread";
    for (auto it = masks.cbegin(); it != masks.cend(); ++it) {
        EXPECT_TRUE(it.value() & signalBit(SIGINT)) << "thread " << it.key().toStdString();
        EXPECT_TRUE(it.value() & signalBit(SIGTERM)) << "thread " << it.key().toStdString();
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
}

// A command that does not stop in order on a signal still ends by it, as it would with the signal
// unblocked: the probe of a printer answering at 10 bytes a second takes far longer than this test.
TEST(KvxctlProgramTest, ASignalNoCommandTakesEndsTheProgram)
{
    QProcess process;
    // -v: the probe's INFO lines on stderr tell when it runs.
    process.start(kProgram, {QStringLiteral("-v"), QStringLiteral("--simulate=QX30:rate=10"), QStringLiteral("list"), QStringLiteral("--timeout"),
                             QStringLiteral("600")});
    ASSERT_TRUE(process.waitForStarted(60000));
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains("running probe") && process.waitForReadyRead(60000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("running probe")) << err.toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), SIGTERM);
}

TEST(KvxctlProgramTest, WatchEndsAtItsTimeout)
{
    QProcess process;
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch"), QStringLiteral("--timeout"),
                             QStringLiteral("0.2")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(out.count(QStringLiteral("added    4B580030")), 2) << out.toStdString();
}

namespace {

// The datagram socket systemd listens on for a Type=notify service: each datagram is one message
// ("READY=1").
class NotifySocket {
public:
    explicit NotifySocket(const QString &path) : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~NotifySocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isBound() const { return m_bound; }

    // Collects messages until one equals the wanted one, at most until the deadline.
    bool waitFor(const QByteArray &wanted, const QDeadlineTimer &deadline)
    {
        while (!deadline.hasExpired()) {
            pollfd readable{m_fd, POLLIN, 0};
            if (::poll(&readable, 1, int(std::min<qint64>(deadline.remainingTime(), 1000))) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                continue;
            const QByteArray message(buffer, got);
            received << message;
            if (message == wanted)
                return true;
        }
        return false;
    }

    QList<QByteArray> received;

private:
    const int m_fd;
    bool m_bound = false;
};

}  // namespace

TEST(KvxctlProgramTest, WatchTellsSystemdReadyWatchdogAndStopping)
{
    QTemporaryDir directory;
    NotifySocket socket(directory.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(socket.isBound());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NOTIFY_SOCKET"), directory.filePath(QStringLiteral("notify")));
    environment.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("200000"));
    environment.remove(QStringLiteral("WATCHDOG_PID"));
    process.setProcessEnvironment(environment);
    process.start(kProgram, {QStringLiteral("--simulate"), QStringLiteral("watch")});
    ASSERT_TRUE(process.waitForStarted(60000));

    // Ready only once both printers have answered their probe: their firmware versions are out by then.
    ASSERT_TRUE(socket.waitFor("READY=1", QDeadlineTimer(60000))) << socket.received.size();
    QByteArray out;
    const QDeadlineTimer printed(10000);
    while (out.count("firmwareVersion:") < 2 && !printed.hasExpired()) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    EXPECT_EQ(out.count("firmwareVersion:"), 2) << out.toStdString();

    // The event loop feeds the watchdog again and again, at half the period.
    socket.received.clear();
    ASSERT_TRUE(socket.waitFor("WATCHDOG=1", QDeadlineTimer(10000)));
    ASSERT_TRUE(socket.waitFor("WATCHDOG=1", QDeadlineTimer(10000)));

    ::kill(pid_t(process.processId()), SIGTERM);
    EXPECT_TRUE(socket.waitFor("STOPPING=1", QDeadlineTimer(60000)));
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(socket.received.contains("READY=1"));
}

TEST(KvxctlProgramTest, AResultThatCannotBeWrittenIsAFailure)
{
    // A full disk behind `> file`: a cron job's `kvxctl metrics > tmp && mv tmp …` must not publish
    // what was never written.
    const QStringList commands[] = {
        {QStringLiteral("version")},
        {QStringLiteral("--simulate"), QStringLiteral("list"), QStringLiteral("--json")},
        {QStringLiteral("--simulate"), QStringLiteral("metrics")},
    };
    for (const QStringList &arguments : commands) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(kProgram, arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QLatin1String("cannot write to standard output")));
    }
}

namespace {

// kvxctl on a terminal of its own (a pseudo-terminal), as a person at a booth runs it, or with SIGINT
// ignored, as a shell script's background job starts it.
class TerminalRun {
public:
    TerminalRun(const QStringList &arguments, bool sigintIgnored)
    {
        QList<QByteArray> words{QFile::encodeName(kProgram)};
        for (const QString &argument : arguments)
            words << argument.toUtf8();
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        m_pid = forkpty(&m_terminal, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGINT, sigintIgnored ? SIG_IGN : SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~TerminalRun()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_terminal >= 0)
            ::close(m_terminal);
    }

    bool started() const { return m_pid > 0 && m_terminal >= 0; }
    pid_t pid() const { return m_pid; }
    const QByteArray &shown() const { return m_shown; }

    // Reads what the program shows until the text is among it; false when the time was up first.
    bool readUntil(const QByteArray &text, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_shown.contains(text)) {
            if (!readFor(deadline))
                return false;
        }
        return true;
    }
    void type(const QByteArray &text) { (void)::write(m_terminal, text.constData(), size_t(text.size())); }

    // The program's wait status once it ended, reading what it shows meanwhile; none when the time
    // was up first.
    std::optional<int> waitForEnd(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_status) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
                drain();
                break;
            }
            if (std::chrono::steady_clock::now() > deadline)
                break;
            readFor(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
        }
        return m_status;
    }

private:
    // Takes what an ended program left on the terminal: all of it is there by now.
    void drain()
    {
        char buffer[4096];
        pollfd descriptor{m_terminal, POLLIN, 0};
        while (::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & POLLIN)) {
            const ssize_t got = ::read(m_terminal, buffer, sizeof buffer);
            if (got <= 0)
                return;
            m_shown.append(buffer, qsizetype(got));
        }
    }

    // Waits for output until the deadline; false when none came or the terminal closed.
    bool readFor(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd descriptor{m_terminal, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&descriptor, 1, int(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(m_terminal, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_shown.append(buffer, qsizetype(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_terminal = -1;
    QByteArray m_shown;
    std::optional<int> m_status;
};

}  // namespace

TEST(KvxctlProgramTest, ASignalAtTheUpdatesQuestionEndsKvxctlWhateverItInherited)
{
    struct Case {
        const char *what;
        bool sigintIgnored;
        int signal;
    };
    const Case cases[] = {
        {"Ctrl-C", false, SIGINT},
        {"SIGTERM", false, SIGTERM},
        // Started in the background of a shell script, SIGINT comes ignored; SIGTERM must still work.
        {"SIGTERM, SIGINT inherited as ignored", true, SIGTERM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TerminalRun run({QStringLiteral("--simulate=QX10"), QStringLiteral("--models"), QStringLiteral("QX10"),
                         QStringLiteral("update-firmware")},
                        c.sigintIgnored);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.readUntil("[y/N]", std::chrono::seconds(60))) << run.shown().toStdString();
        ::kill(run.pid(), c.signal);
        const std::optional<int> status = run.waitForEnd(std::chrono::seconds(30));
        ASSERT_TRUE(status.has_value()) << "kvxctl still waits for its answer";
        EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
        EXPECT_EQ(WTERMSIG(*status), c.signal);
    }
}

TEST(KvxctlProgramTest, GoingBackToOlderFirmwareAsksItsOwnQuestion)
{
    // The printer runs a newer firmware than the package brings: the question names both, and "n"
    // sends nothing.
    TerminalRun run({QStringLiteral("--simulate=QX10:fw=QX10_0140"), QStringLiteral("--models"), QStringLiteral("QX10"),
                     QStringLiteral("update-firmware")},
                    false);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.readUntil("[y/N]", std::chrono::seconds(60))) << run.shown().toStdString();
    EXPECT_TRUE(run.shown().contains("The printer runs firmware QX10_0140, which is newer than the package's QX10_0130. "
                                     "Go back to the older firmware QX10_0130?"))
        << run.shown().toStdString();
    run.type("n\n");
    const std::optional<int> status = run.waitForEnd(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_TRUE(run.shown().contains("update cancelled; nothing was sent")) << run.shown().toStdString();
}
