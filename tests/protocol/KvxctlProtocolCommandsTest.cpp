// kvxctl's protocol commands run in process on emulated printers: list with the probed values,
// reset-counter, usb-serial and verify-package.

#include "support/KvxctlInProcess.h"
#include "support/Wait.h"
#include "KvxctlSession.h"

#include "platform/app/Preferences.h"
#include "platform/app/Resources.h"
#include "printers/device/DeviceInfo.h"
#include "printers/device/KvxModels.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/UsbPrinter.h"
#include "printers/device/KvxPrinter.h"
#include "printers/package/PackageFileContent.h"
#include "printers/package/PackageFileStore.h"
#include "printers/device/PrintQueueCleanup.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

// Runs kvxctl in process with the print-queue clean-up replaced by a no-op, then restores the
// default by setting an empty replacement. The returned run holds the exit code, standard output
// and standard error.
KvxctlRun kvxctlWithoutPrintSystem(const QStringList &arguments)
{
    // The queue clean-up of usb-serial must never reach a print system outside the test.
    setPrintQueueCleanupReplacement([] {});
    KvxctlRun run = kvxctl(arguments);
    setPrintQueueCleanupReplacement({});
    return run;
}

// The frames a trace file recorded: command text and payload SHA-1 per line.
QList<QPair<QString, QString>> tracedFrames(const QString &path)
{
    // An unreadable or missing trace file gives an empty list.
    QList<QPair<QString, QString>> frames;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Blank lines, including the one after the final newline, are skipped.
        if (line.trimmed().isEmpty())
            continue;
        // A line that is not a JSON object yields empty command and hash strings rather than being
        // dropped.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        frames << qMakePair(object.value(QStringLiteral("command")).toString(),
                            object.value(QStringLiteral("payloadSha1")).toString());
    }
    return frames;
}

QString sha1(const QByteArray &bytes)
{
    // Returns lower-case hex, the same form as the trace's payloadSha1 values.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

}  // namespace

TEST(KvxctlProtocolCommands, ListJsonShowsTheProbedValues)
{
    // Plain --simulate brings up two printers. The printer at index i has serial suffix i + 1 and
    // counter 1000 × (i + 1), and the statuses are Idle then Ribbon End.
    const KvxctlRun run = kvxctlWithoutPrintSystem({QStringLiteral("--simulate"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray printers = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(printers.size(), 2);
    const QStringList statuses = {QStringLiteral("Idle"), QStringLiteral("Ribbon End")};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject printer = printers.at(i).toObject();
        EXPECT_EQ(printer.value(QStringLiteral("printerStatus")).toString(), statuses.at(i));
        EXPECT_EQ(printer.value(QStringLiteral("firmwareVersion")).toString(), QStringLiteral("QX30_0100"));
        EXPECT_EQ(printer.value(QStringLiteral("printerSerialNumber")).toString(),
                  QStringLiteral("QX30-00000%1").arg(i + 1));
        EXPECT_EQ(printer.value(QStringLiteral("colorTableVersion")).toString(), QStringLiteral("QX30_600_0100.CWD"));
        EXPECT_EQ(printer.value(QStringLiteral("colorTableChecksum")).toString(), QStringLiteral("5A3C"));
        EXPECT_EQ(printer.value(QStringLiteral("lifetimeCounter")).toString(), QString::number(1000 * (i + 1)));
        // usbISerial must be a JSON boolean, not a string like the other values.
        EXPECT_TRUE(printer.value(QStringLiteral("usbISerial")).isBool());
        EXPECT_FALSE(printer.value(QStringLiteral("usbISerial")).toBool());
        EXPECT_EQ(printer.value(QStringLiteral("image")).toString(), QStringLiteral("Q30A_LSide"));
    }

    // The text form lists the same printers as a table with a LIFETIME column.
    const KvxctlRun text = kvxctlWithoutPrintSystem({QStringLiteral("--simulate"), QStringLiteral("list")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains(QLatin1String("LIFETIME")));
    EXPECT_TRUE(text.out.contains(QLatin1String("QX30-000002")));
    EXPECT_TRUE(text.out.contains(QLatin1String("Ribbon End")));
}

TEST(KvxctlProtocolCommands, ResetCounterSendsTheClearFrame)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.jsonl"));
    // --sim-trace writes one JSON line per frame sent to the emulated printer. The counter letter
    // is given in lower case and printed in capitals.
    const KvxctlRun run = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30"), QStringLiteral("--sim-trace"), trace,
                                  QStringLiteral("reset-counter"), QStringLiteral("b")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("counter B of 4B58003014100000 reset\n"));
    const auto frames = tracedFrames(trace);
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.last().first, QStringLiteral("MNT_WTCOUNTER_CLR"));
    // The clear frame's payload is 4 bytes with a trailing NUL, so the length is given explicitly.
    EXPECT_EQ(frames.last().second, sha1(QByteArray("CB\r\0", 4)));

    // busy=1 makes the printer report itself busy, which gives exit 1 and the unavailable message
    // on standard output.
    const KvxctlRun busy = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30:busy=1"), QStringLiteral("reset-counter"), QStringLiteral("A")});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.out, QStringLiteral("The Selected printer is unavailable (busy)!\n"));

    // Counter C is rejected as a usage error (exit 2); printer index 5, when only two printers
    // exist, gives exit 3.
    const KvxctlRun usage = kvxctlWithoutPrintSystem({QStringLiteral("--simulate"), QStringLiteral("reset-counter"), QStringLiteral("C")});
    EXPECT_EQ(usage.exitCode, 2);
    const KvxctlRun none = kvxctlWithoutPrintSystem({QStringLiteral("--simulate"), QStringLiteral("--printer"), QStringLiteral("5"),
                                   QStringLiteral("reset-counter"), QStringLiteral("A")});
    EXPECT_EQ(none.exitCode, 3);
    // Every UsbPrinter these runs created has been destroyed by the time they return.
    EXPECT_EQ(UsbPrinter::liveObjectCount(), 0);
}

TEST(KvxctlProtocolCommands, UsbSerialPrintsTheAlerts)
{
    // The preference is set explicitly so the alert shows whatever earlier tests left.
    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), false);
    const KvxctlRun on = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30"), QStringLiteral("usb-serial"), QStringLiteral("on")});
    ASSERT_EQ(on.exitCode, 0) << on.err.toStdString();
    // The power-cycle alert is printed before the confirmation line.
    EXPECT_EQ(on.out, QStringLiteral("Please power-cycle this printer now to complete the process!\n"
                                     "USB serial number reporting of 4B58003014100000 switched on\n"));

    const KvxctlRun json = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30"), QStringLiteral("--json"), QStringLiteral("usb-serial"),
                                   QStringLiteral("on")});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonObject result = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_TRUE(result.value(QStringLiteral("usbISerial")).toBool());
    EXPECT_TRUE(result.value(QStringLiteral("changed")).toBool());
    // JSON output carries the alert in an array instead of printing it.
    EXPECT_EQ(result.value(QStringLiteral("alerts")).toArray().size(), 1);

    // Already on: nothing to switch, nothing shown.
    const KvxctlRun same = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30:iserial=1"), QStringLiteral("usb-serial"), QStringLiteral("on")});
    // iserial=1 starts the printer with reporting already on, so the run succeeds without
    // switching anything.
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, QStringLiteral("USB serial number reporting of 4B58003014100000 is already on\n"));

    // The preference keeps the power-cycle alert away.
    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), true);
    const KvxctlRun quiet = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30"), QStringLiteral("usb-serial"), QStringLiteral("on")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_FALSE(quiet.out.contains(QLatin1String("power-cycle")));
    // Reset so that later tests see the alert again.
    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), false);

    // (A location of its own: the class-wide registry of this process remembers the flag of the others.)
    const KvxctlRun busy = kvxctlWithoutPrintSystem({QStringLiteral("--simulate=QX30:busy=1:location=15500000"), QStringLiteral("usb-serial"),
                                   QStringLiteral("on")});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.out, QStringLiteral("The Selected printer is unavailable (busy)!\n"));
    // "maybe" is not a valid state, so it is a usage error with exit 2.
    EXPECT_EQ(kvxctlWithoutPrintSystem({QStringLiteral("--simulate"), QStringLiteral("usb-serial"), QStringLiteral("maybe")}).exitCode, 2);
}

// The print-queue clean-up after a switch has a bound of its own, outside the command's --timeout:
// here it holds until the switch has been reported, so a command that waited for it within its own
// bound would time out and call the switch failed.
TEST(KvxctlProtocolCommands, UsbSerialIsNotFailedByAHangingQueueCleanup)
{
    // Suppressing the alert leaves only the switch line in the output compared below.
    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), true);
    // The semaphore, output and mutex are held by shared pointers so the stored lambdas keep them
    // alive for as long as they are called.
    auto released = std::make_shared<QSemaphore>();
    // The replacement clean-up blocks until the switch line is printed, or for at most 60 seconds,
    // far beyond the command's 2-second timeout.
    setPrintQueueCleanupReplacement([released] { released->tryAcquire(1, 60000); });
    auto out = std::make_shared<QString>();
    auto mutex = std::make_shared<QMutex>();
    KvxctlIO io;
    // Each output chunk is appended under the lock, and the switch line releases the waiting
    // clean-up.
    io.out = [out, mutex, released](const QString &text) {
        QMutexLocker lock(mutex.get());
        *out += text;
        if (text.contains(QLatin1String("switched on")))
            released->release();
    };
    io.err = [](const QString &) {};
    const int exitCode = runKvxctl({QStringLiteral("--simulate=QX30:location=15600000"), QStringLiteral("--timeout=2"),
                                    QStringLiteral("usb-serial"), QStringLiteral("on")},
                                   io);
    setPrintQueueCleanupReplacement({});
    Preferences::setBool(QStringLiteral("MOBREL_KVX_USB_SuppressPowerCycleAlert"), false);

    // Exit 0 shows that the clean-up's wait did not count against --timeout=2.
    EXPECT_EQ(exitCode, 0);
    // Taking the lock orders this read after any append still in progress.
    QMutexLocker lock(mutex.get());
    EXPECT_EQ(*out, QStringLiteral("USB serial number reporting of 4B58003015600000 switched on\n"));
}

TEST(KvxctlProtocolCommands, VerifyPackage)
{
    // --simulate puts the demo package on the search path; the model is given in lower case and
    // reported as QX20.
    const KvxctlRun demo = kvxctlWithoutPrintSystem({QStringLiteral("--simulate"), QStringLiteral("--json"), QStringLiteral("verify-package"),
                                   QStringLiteral("qx20")});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(demo.out.toUtf8()).object();
    EXPECT_EQ(report.value(QStringLiteral("model")).toString(), QStringLiteral("QX20"));
    EXPECT_EQ(report.value(QStringLiteral("versionText")).toString(), QStringLiteral("QX20_0130"));
    EXPECT_EQ(report.value(QStringLiteral("files")).toArray().size(), 3);
    // Each file's hmac is 32 hex digits.
    EXPECT_EQ(report.value(QStringLiteral("files")).toArray().at(0).toObject().value(QStringLiteral("hmac")).toString().size(), 32);
    EXPECT_TRUE(report.value(QStringLiteral("firmwareImageValid")).toBool());

    // Without the simulated bus the demo package is not on the search path.
    QTemporaryDir empty;
    // With an empty --firmware-dir and no --simulate, the package is incomplete: exit 1, with the
    // reason on standard error.
    const KvxctlRun missing = kvxctlWithoutPrintSystem({QStringLiteral("--firmware-dir"), empty.path(), QStringLiteral("verify-package"),
                                      QStringLiteral("QX20")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("incomplete")));

    // QX30 has no package, so it gives exit 1 and says so on standard output; an unknown model or
    // a missing model argument is a usage error with exit 2.
    const KvxctlRun qx30 = kvxctlWithoutPrintSystem({QStringLiteral("verify-package"), QStringLiteral("QX30")});
    EXPECT_EQ(qx30.exitCode, 1);
    EXPECT_TRUE(qx30.out.contains(QLatin1String("no firmware package")));
    EXPECT_EQ(kvxctlWithoutPrintSystem({QStringLiteral("verify-package"), QStringLiteral("QX99")}).exitCode, 2);
    EXPECT_EQ(kvxctlWithoutPrintSystem({QStringLiteral("verify-package")}).exitCode, 2);
}

// verify-package while the image is rewritten in place: an error that says so, never a crash.
TEST(KvxctlProtocolCommands, VerifyPackageOfAFileRewrittenMeanwhileFailsWithAnError)
{
    QTemporaryDir directory;
    // Copies the demo QX10 files into a directory of their own, so the hook changes only the copy.
    for (const QString &name : {QStringLiteral("QX10_0130.fw"), QStringLiteral("QX10_300_0130.cwd"),
                                QStringLiteral("QX10_600_0130.cwd")})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo/") + name, directory.filePath(name)));
    const QString image = directory.filePath(QStringLiteral("QX10_0130.fw"));
    // Every read of the image cuts it to 100 bytes, so the command sees it change while reading.
    PackageFileContent::setReadStepHookForTests([&](const QString &path) {
        if (path.endsWith(QLatin1String("QX10_0130.fw")))
            QFile(image).resize(100);
    });
    const KvxctlRun run = kvxctlWithoutPrintSystem({QStringLiteral("--firmware-dir"), directory.path(),
                                                    QStringLiteral("verify-package"), QStringLiteral("QX10")});
    // The hook is cleared right after the run, while the locals it captures are still alive.
    PackageFileContent::setReadStepHookForTests({});
    EXPECT_EQ(run.exitCode, 1);
    // Standard error names the absolute path and asks for a new check once the file is written in
    // full, while standard output still carries the report text.
    EXPECT_EQ(run.err, QStringLiteral("kvxctl: the package file ") + QFileInfo(image).absoluteFilePath()
                           + QStringLiteral(" changed while it was read; check it again once it is written in full\n"));
    EXPECT_TRUE(run.out.contains(QStringLiteral("file QX10_0130.fw: changed while it was read")));
}

// Every printer of a model holds the same bytes of its package, and the last one to go lets them go.
TEST(KvxctlProtocolCommands, PrintersOfAModelShareOneCopyOfItsPackage)
{
    QTemporaryDir directory;
    const QStringList names = {QStringLiteral("QX10_0130.fw"), QStringLiteral("QX10_300_0130.cwd"),
                               QStringLiteral("QX10_600_0130.cwd")};
    // Holds the latest change time, in nanoseconds, among the copied files.
    int64_t newest = 0;
    for (const QString &name : names) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo/") + name, directory.filePath(name)));
        newest = std::max(newest, PackageFileContent::identityOf(directory.filePath(name)).changedNs);
    }
    // A file changed within the clock tick of its reading could change again unseen: the store shares
    // only files older than that, as installed packages are.
    ASSERT_TRUE(waitUntil([&] {
        // Polls the coarse wall clock until it passes the newest change time; only then does the
        // store treat the files as shareable.
        timespec now {};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec > newest;
    }, std::chrono::seconds(5)));

    Resources::setFirmwareDirectory(directory.path());
    // The driven models are saved and restricted to QX10, then restored after the session ends.
    const QStringList driven = KvxModels::current().drivenModels;
    ASSERT_TRUE(KvxModels::setDrivenModels({QStringLiteral("QX10")}, nullptr));
    {
        KvxctlOptions options;
        options.simulate = true;
        // Sets up three emulated QX10 printers at distinct locations.
        options.simSetup = QStringLiteral("QX10:location=1e100000,QX10:location=1e200000,QX10:location=1e300000");
        QString error;
        // The session lives in this block, so leaving it destroys the printers.
        std::unique_ptr<KvxctlSession> session = KvxctlSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        // Waits up to 60 seconds for every printer to be probed and its package entries filled.
        ASSERT_TRUE(session->waitUntilProbed(QDeadlineTimer(60000)));
        const auto printers = session->registry().printers();
        ASSERT_EQ(printers.size(), 3);
        const QByteArray first = printers.at(0)->deviceInfoDict()->value(names.first()).toByteArray();
        ASSERT_FALSE(first.isEmpty());
        // Comparing constData pointers checks that every printer holds the very same buffer, not
        // just equal bytes.
        for (const auto &printer : printers) {
            for (const QString &name : names)
                EXPECT_EQ(printer->deviceInfoDict()->value(name).toByteArray().constData(),
                          printers.at(0)->deviceInfoDict()->value(name).toByteArray().constData()) << name.toStdString();
        }
        // The store holds one entry for each of the three package files while the printers exist.
        EXPECT_EQ(PackageFileStore::heldFileCount(), 3);
    }
    // The printers are gone: nothing holds the package any more.
    EXPECT_EQ(PackageFileStore::heldFileCount(), 0);
    // Restores the saved driven models and clears the firmware directory.
    KvxModels::setDrivenModels(driven, nullptr);
    Resources::setFirmwareDirectory(QString());
}
