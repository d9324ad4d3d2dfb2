// The print-queue clean-up against a real CUPS scheduler of the test's own: a private cupsd on a
// socket in a temporary directory, reached through CUPS_SERVER.

#include "support/LogCapture.h"

#include "printers/device/PrintQueueCleanup.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Bound in milliseconds for each CUPS client tool and for starting and stopping the scheduler, 30
// seconds.
constexpr int kToolTimeoutMs = 30000;

// Each test gets its own cupsd. SetUp writes both configuration files into a temporary directory,
// starts the scheduler in the foreground and points CUPS_SERVER at its socket. TearDown clears the
// variable and stops the process.
class PrivateCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // cupsd usually sits in /usr/sbin or /sbin, which may not be on PATH, so those are
        // searched first and PATH only as a fallback.
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (m_cupsd.isEmpty())
            m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
        // A machine without cupsd skips the test instead of failing it.
        if (m_cupsd.isEmpty())
            GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it); skipping the CUPS test";
        ASSERT_TRUE(m_dir.isValid());
        const QString root = m_dir.path();
        // These are the directories that cups-files.conf names below, created before the scheduler
        // reads that file.
        for (const char *sub : {"cache", "state", "spool", "log", "serverroot"})
            ASSERT_TRUE(QDir(root).mkpath(QLatin1String(sub)));
        // Sets the temporary root to mode 0755: the owner can write, and group and others can read
        // and enter.
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // Every path the scheduler writes to lies under the temporary root. Only ServerBin and
        // DataDir point at the installed CUPS filters and data.
        writeFile(QStringLiteral("cups-files.conf"),
                  "ServerRoot " + root + "/serverroot\n"
                  "CacheDir " + root + "/cache\n"
                  "StateDir " + root + "/state\n"
                  "RequestRoot " + root + "/spool\n"
                  "TempDir " + root + "/spool\n"
                  "ErrorLog " + root + "/log/error_log\n"
                  "AccessLog " + root + "/log/access_log\n"
                  "PageLog " + root + "/log/page_log\n"
                  "ServerBin /usr/lib/cups\n"
                  "DataDir /usr/share/cups\n"
                  "SystemGroup root\n");
        // The scheduler listens only on the socket file. Browsing and the web interface are off.
        // Every location, /admin included, is open without authentication, so lpadmin can add and
        // delete queues with no credentials.
        writeFile(QStringLiteral("cupsd.conf"),
                  "Listen " + socketPath() + "\n"
                  "LogLevel warn\n"
                  "Browsing No\n"
                  "WebInterface No\n"
                  "DefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");

        // Merging the channels lets the readAll in the start-failure message show cupsd's error
        // output as well.
        m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground, so QProcess tracks its real lifetime. -c and -s select
        // the two files written above.
        m_scheduler.start(m_cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                                    QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        ASSERT_TRUE(m_scheduler.waitForStarted(kToolTimeoutMs)) << m_scheduler.errorString().toStdString();
        // This is set before any client runs. run and the clean-up start their tools with the
        // current environment, so they all reach this socket.
        qputenv("CUPS_SERVER", socketPath().toLocal8Bit());
        // Stops waiting as soon as the socket appears or cupsd exits, so a failed start does not
        // use up the whole 20 seconds.
        const bool ready = waitUntil([this] {
            return QFileInfo::exists(socketPath()) || m_scheduler.state() == QProcess::NotRunning;
        }, std::chrono::seconds(20));
        // The socket alone is not enough: the scheduler must also still be running when the wait
        // ends.
        ASSERT_TRUE(ready && m_scheduler.state() == QProcess::Running)
            << "cupsd did not come up: " << m_scheduler.readAll().toStdString();
    }

    void TearDown() override
    {
        // Unset first, so that later tests in the same binary cannot reach a socket that is about
        // to disappear.
        qunsetenv("CUPS_SERVER");
        // A skipped SetUp never started the scheduler. Otherwise terminate asks cupsd to stop, and
        // kill is used only if it does not stop within the bound.
        if (m_scheduler.state() != QProcess::NotRunning) {
            m_scheduler.terminate();
            if (!m_scheduler.waitForFinished(kToolTimeoutMs)) {
                m_scheduler.kill();
                m_scheduler.waitForFinished(kToolTimeoutMs);
            }
        }
    }

    // The socket lives inside the per-test temporary directory, so each fixture has its own
    // scheduler address.
    QString socketPath() const { return m_dir.path() + QStringLiteral("/cups.sock"); }

    void writeFile(const QString &name, const QString &text)
    {
        // The file is written under the temporary root and closed when QFile goes out of scope.
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Runs a CUPS client tool against the private scheduler; returns its standard output.
    QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The C locale makes the tools print the English "device for NAME: URI" lines that the
        // tests match.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // EXPECT rather than ASSERT, so whatever output the tool produced is still returned after
        // a timeout.
        EXPECT_TRUE(process.waitForFinished(kToolTimeoutMs)) << program.toStdString();
        if (exitCode)
            *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    void addQueue(const QString &name, const QString &uri)
    {
        int exitCode = -1;
        // -E enables the new queue and lets it accept jobs. A non-zero exit fails the calling
        // test.
        run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-v"), uri, QStringLiteral("-E")}, &exitCode);
        ASSERT_EQ(exitCode, 0) << "lpadmin could not add " << name.toStdString();
    }

    // lpstat -v prints one "device for NAME: URI" line per queue.
    QString queues() { return run(QStringLiteral("lpstat"), {QStringLiteral("-v")}); }

    QString m_cupsd;
    // Declared before m_scheduler, so it is destroyed after it: the scheduler process is gone
    // before its directory is removed.
    QTemporaryDir m_dir;
    QProcess m_scheduler;
};

}  // namespace

// Two queues share the model path of their URI and differ only in the ?serial= query. Only the
// queue with the serial is expected to be selected and deleted, and the plain one must survive.
TEST_F(PrivateCups, DeletesExactlyTheQueuesOfTheModel)
{
    addQueue(QStringLiteral("KVX_Photo"), QStringLiteral("usb://KVX/ZR-QX30?serial=0123"));
    addQueue(QStringLiteral("KVX_Plain"), QStringLiteral("usb://KVX/ZR-QX30"));
    // Confirms the setup really reached the private scheduler before the clean-up runs.
    ASSERT_TRUE(queues().contains(QStringLiteral("device for KVX_Photo:")));

    LogCapture log;
    const PrintQueueCleanupResult result = deleteExistingPrinterQueues();
    EXPECT_TRUE(result.listed);
    EXPECT_EQ(result.selected, QStringList{QStringLiteral("KVX_Photo")});
    EXPECT_EQ(result.deleted, QStringList{QStringLiteral("KVX_Photo")});

    const QString remaining = queues();
    EXPECT_FALSE(remaining.contains(QStringLiteral("KVX_Photo")));
    EXPECT_TRUE(remaining.contains(QStringLiteral("device for KVX_Plain: usb://KVX/ZR-QX30")));
    // The tool's output is logged.
    EXPECT_TRUE(log.contains(QStringLiteral("lpstat -v: device for KVX_Photo: usb://KVX/ZR-QX30?serial=0123")));
}

TEST_F(PrivateCups, NothingToDelete)
{
    LogCapture log;
    // A fresh scheduler has no queues, so nothing is selected or deleted.
    const PrintQueueCleanupResult result = deleteExistingPrinterQueues();
    EXPECT_TRUE(result.selected.isEmpty());
    EXPECT_TRUE(result.deleted.isEmpty());
    // lpstat says so and exits 1: logged, not fatal.
    EXPECT_TRUE(log.contains(QStringLiteral("No destinations added.")));
}

// Without the tools on the path the clean-up logs and returns.
TEST(PrintQueueCleanupTools, MissingToolsAreLogged)
{
    QTemporaryDir empty;
    // PATH now names only an empty directory, so neither lpstat nor lpadmin can be found. It is
    // restored right after the call, before any assertion.
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    LogCapture log;
    // A short 5-second bound, since no tool can start anyway.
    const PrintQueueCleanupResult result = deleteExistingPrinterQueues(std::chrono::seconds(5));
    qputenv("PATH", savedPath);
    EXPECT_FALSE(result.listed);
    EXPECT_TRUE(result.deleted.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("WARN: KVX Printer Utility: cannot delete print queues: lpstat was not found")));
}

namespace {

// Stand-in print-system tools in a directory put first on PATH for the life of the object.
class FakeTools {
public:
    // lpstat runs the caller's script. lpadmin is a fixed script that appends each argument on its
    // own line to the file at calls(), then a blank line to end the call.
    FakeTools(const QByteArray &lpstatScript)
    {
        EXPECT_TRUE(m_dir.isValid());
        write(QStringLiteral("lpstat"), lpstatScript);
        // Records each call's arguments, one per line, then a blank line.
        write(QStringLiteral("lpadmin"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                                             + QFile::encodeName(calls()) + "\"\necho >> \"" + QFile::encodeName(calls())
                                             + "\"\n");
        m_savedPath = qgetenv("PATH");
        // The fake directory goes first on PATH so its tools win over installed ones. The
        // destructor puts back the saved value.
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_savedPath);
    }
    ~FakeTools() { qputenv("PATH", m_savedPath); }

    // The file exists only once the fake lpadmin has run at least once.
    QString calls() const { return m_dir.filePath(QStringLiteral("lpadmin-calls")); }
    QByteArray lpadminCalls() const
    {
        QFile file(calls());
        // Returns an empty array when lpadmin was never called.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void write(const QString &name, const QByteArray &script)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        // The file is closed before its permissions change. Only the owner execute bit is needed
        // for the shebang script to run.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

}  // namespace

// A queue name lpadmin would read as an option never reaches it; the others are deleted.
TEST(PrintQueueCleanupTools, NamesThatLookLikeOptionsAreRefused)
{
    // One ordinary name and two that begin with "-", one of them standing alone and one with a
    // valid name appended.
    FakeTools tools("#!/bin/sh\n"
                    "echo 'device for Photo_QX30: usb://KVX/ZR-QX30?serial=1'\n"
                    "echo 'device for -E: usb://KVX/ZR-QX30?serial=2'\n"
                    "echo 'device for -xPhoto_QX30: usb://KVX/ZR-QX30?serial=3'\n");
    LogCapture log;
    const PrintQueueCleanupResult result = deleteExistingPrinterQueues(std::chrono::seconds(20));

    EXPECT_TRUE(result.listed);
    EXPECT_EQ(result.refused, (QStringList{QStringLiteral("-E"), QStringLiteral("-xPhoto_QX30")}));
    EXPECT_EQ(result.deleted, QStringList{QStringLiteral("Photo_QX30")});
    // Refused names are enough to report the clean-up as unsuccessful, even though one queue was
    // deleted.
    EXPECT_FALSE(result.succeeded());
    // Exactly one lpadmin call, with "-x" and "Photo_QX30" followed by the blank separator line,
    // so neither refused name was passed to it.
    EXPECT_EQ(tools.lpadminCalls(), QByteArray("-x\nPhoto_QX30\n\n"));
    // One warning per refused name. Both names begin with "-", so both match this prefix.
    EXPECT_EQ(log.count(QStringLiteral("WARN: KVX Printer Utility: not deleting the print queue \"-")), 2);
    // Rejected: the empty name, names starting with "-", and names containing an escape character
    // or a newline.
    for (const char *name : {"", "-", "-x", "a\x1b[31m", "a\nb"})
        EXPECT_FALSE(isSafePrintQueueName(QString::fromLatin1(name))) << name;
    // A dash after the first character and shell punctuation are accepted.
    for (const char *name : {"Photo_QX30", "a-b", "$(touch_x);*"})
        EXPECT_TRUE(isSafePrintQueueName(QString::fromLatin1(name))) << name;
}

// A hanging lpstat is stopped at the clean-up's bound, which reports its own failure.
TEST(PrintQueueCleanupTools, AHangingToolIsStoppedAtTheBound)
{
    // exec turns the shell into sleep itself, so the process the clean-up started is the one that
    // hangs and the one it stops.
    FakeTools tools("#!/bin/sh\nexec sleep 600\n");
    LogCapture log;
    // The bound of one second is far below the 600-second sleep, so only the bound can end the
    // call.
    const PrintQueueCleanupResult result = deleteExistingPrinterQueues(std::chrono::seconds(1));

    EXPECT_FALSE(result.listed);
    EXPECT_FALSE(result.succeeded());
    // lpadmin is never started when listing failed.
    EXPECT_TRUE(tools.lpadminCalls().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("lpstat -v did not finish in time and was stopped")));
}
