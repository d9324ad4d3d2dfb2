/*
 * Builds and tears down a run's USB backend: real USB through libusb, a simulated bus fed by a
 * capture replay, or a simulated bus holding emulated printers made from a printer setup.
 * createUsbBackend lets createBare choose and fill the bus, then wraps it in a RecordingBus, so
 * m_bus is always the recorder while m_libusbBus or m_simulatedBus points at the bus inside it.
 * The capture calls all go through that recorder, so they need a backend made by createUsbBackend.
 * Both simulated paths publish the demo firmware directory to Resources, and the destructor always
 * clears it.
 */
#include "session/UsbBackend.h"

#include "emulator/EmulatedModels.h"
#include "emulator/EmulatedPrinter.h"
#include "emulator/FrameTrace.h"
#include "emulator/SimSetup.h"
#include "diagnostics/LogLine.h"
#include "diagnostics/RegularFile.h"
#include "kvx/Version.h"
#include "platform/app/Resources.h"
#include "platform/usb/capture/CaptureReplay.h"
#include "platform/usb/capture/CaptureWriter.h"
#include "platform/usb/capture/RecordingBus.h"
#include "platform/usb/libusb/LibusbBus.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/device/KvxModels.h"

#include <libusb.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

UsbBackend::~UsbBackend()
{
    // The bus goes first: its devices leave (pending reads end), then the emulated printers go.
    if (m_replay)
        m_replay->end();
    m_bus.reset();
    m_emulatedPrinters.clear();
    Resources::setDemoFirmwareDirectory(QString());
}

// Without a QCoreApplication there is no program directory to start from, so this gives a null
// QString.
QString UsbBackend::demoFirmwareDirectory()
{
    // Found relative to the program, as installed (<prefix>/bin beside <prefix>/share). A build tree
    // mirrors this with a link to the source tree's package (made when the build is configured), so
    // the program itself never names a build or source directory.
    if (!QCoreApplication::instance())
        return QString();
    const QString candidate = QCoreApplication::applicationDirPath()
        + QStringLiteral("/../share/kvx-printer-utility/firmware/demo");
    if (!QFileInfo(candidate).isDir())
        return QString();
    // canonicalPath resolves the ".." and any link; e.g.
    // /usr/bin/../share/kvx-printer-utility/firmware/demo becomes
    // /usr/share/kvx-printer-utility/firmware/demo.
    return QDir(candidate).canonicalPath();
}

QString UsbBackend::unavailableReason() const
{
    // m_libusbBus is null with either simulated bus, so this and accessProblems give empty results
    // there.
    return m_libusbBus ? m_libusbBus->unavailableReason() : QString();
}

QStringList UsbBackend::accessProblems() const
{
    return m_libusbBus ? m_libusbBus->accessProblems() : QStringList();
}

QStringList UsbBackend::simulatedModelsNotDriven() const
{
    // The configuration is read anew on each call, so a change to the driven models shows up the
    // next time this is asked.
    const KvxModels::Configuration configuration = KvxModels::current();
    const QSet<uint16_t> driven = configuration.drivenProductIDs();
    QStringList names;
    for (const std::shared_ptr<EmulatedPrinter> &printer : m_emulatedPrinters) {
        const EmulatedModelInfo &info = emulatedModelInfo(printer->setup().model);
        const QString name = QString::fromLatin1(info.name);
        // Only the configured vendor's models count; other vendors' emulated printers never
        // appear. The contains check means three printers of one undriven model give its name
        // once.
        if (info.vendorId == configuration.vendorID && !driven.contains(info.productId) && !names.contains(name))
            names << name;
    }
    return names;
}

namespace {

// Sets *error only when a pointer was given and returns null, so each failure can be a single
// return statement.
std::unique_ptr<UsbBackend> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return nullptr;
}

}  // namespace

// The bus the options ask for, before it is wrapped in the recorder.
std::unique_ptr<UsbBackend> UsbBackend::createBare(const UsbBackendOptions &options, QString *error)
{
    // Real USB never fails here: a LibusbBus that cannot be used still makes a backend. No demo
    // firmware directory is published.
    if (!options.simulate) {
        std::unique_ptr<UsbBackend> backend(new UsbBackend);
        auto bus = std::make_unique<LibusbBus>();
        backend->m_libusbBus = bus.get();
        backend->m_bus = std::move(bus);
        return backend;
    }

    if (isReplaySetup(options.simSetup)) {
        QString problem;
        const std::optional<ReplaySetup> replaySetup = parseReplaySetup(options.simSetup, &problem);
        if (!replaySetup)
            return fail(error, problem);
        std::unique_ptr<UsbBackend> backend(new UsbBackend);
        auto bus = std::make_unique<SimulatedBus>();
        backend->m_simulatedBus = bus.get();
        // CaptureReplay::start sets *error itself, which is why its failure returns a plain
        // nullptr instead of calling fail.
        backend->m_replay = CaptureReplay::start(*replaySetup, *bus, error);
        if (!backend->m_replay)
            return nullptr;
        // Kept so startCapture can refuse to write over the capture being replayed.
        backend->m_replayPath = replaySetup->path;
        backend->m_bus = std::move(bus);
        Resources::setDemoFirmwareDirectory(UsbBackend::demoFirmwareDirectory());
        return backend;
    }

    // An empty simSetup gives the default setup.
    const SimSetup setup = SimSetup::parseOrDefault(options.simSetup);
    if (!setup.isValid())
        return fail(error, QCoreApplication::translate("UsbBackend", "bad printer setup: %1").arg(setup.errorString()));

    std::unique_ptr<UsbBackend> backend(new UsbBackend);
    // The trace file is opened before any printer exists, so each printer gets the shared file
    // before it is attached.
    if (!options.simTracePath.isEmpty()) {
        QString traceError;
        backend->m_traceFile = FrameTraceFile::open(options.simTracePath, &traceError);
        if (!backend->m_traceFile)
            return fail(error, QCoreApplication::translate("UsbBackend", "cannot open the trace file %1: %2")
                                   .arg(options.simTracePath, traceError));
    }

    auto bus = std::make_unique<SimulatedBus>();
    backend->m_simulatedBus = bus.get();
    // The printers' trace times count from the bus's start, before any of them arrives.
    backend->m_emulatedPrinters = EmulatedPrinter::createAll(setup, bus->startTime());
    for (const auto &printer : backend->m_emulatedPrinters) {
        if (backend->m_traceFile)
            printer->setTraceFile(backend->m_traceFile);
        // attach gives 0 when another printer already holds that location; the message prints the
        // location in hexadecimal. Returning here drops the bus and every printer made so far.
        const uint32_t location = bus->attach(printer, printer->setup().locationId);
        if (location == 0)
            return fail(error, QCoreApplication::translate("UsbBackend", "bad printer setup: two printers at location %1")
                                   .arg(QString::number(printer->setup().locationId, 16)));
        // A busy printer is marked as held by another client at the location it was actually
        // given.
        if (printer->setup().busy)
            bus->holdByOtherClient(location, true);
    }
    backend->m_bus = std::move(bus);

    // The demo package is offered only with the simulated bus.
    Resources::setDemoFirmwareDirectory(UsbBackend::demoFirmwareDirectory());
    return backend;
}

std::unique_ptr<UsbBackend> createUsbBackend(const UsbBackendOptions &options, QString *error)
{
    std::unique_ptr<UsbBackend> backend = UsbBackend::createBare(options, error);
    if (!backend)
        return nullptr;
    // Every bus is seen through a recorder, so a capture can begin at any time (the window's Help menu).
    auto recorder = std::make_unique<RecordingBus>(std::move(backend->m_bus));
    // The raw pointer is taken before ownership moves into m_bus; the RecordingBus owns the inner
    // bus from then on.
    backend->m_recordingBus = recorder.get();
    backend->m_bus = std::move(recorder);
    return backend;
}

bool UsbBackend::startCapture(const QString &path, const QStringList &models, double pollSeconds, QString *error)
{
    CaptureHeader header;
    header.pollSeconds = pollSeconds;
    header.program = QString::fromLatin1(kApplicationName);
    header.programVersion = QStringLiteral(KVX_VERSION_STRING);
    header.models = models;
    // Replay is tested first because a replay run also has m_simulatedBus set.
    header.bus = m_replay ? QStringLiteral("replay") : m_simulatedBus ? QStringLiteral("simulated") : QStringLiteral("libusb");
    header.started = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QString problem;
    // A new capture takes the place of the file at its name: never the capture this run replays.
    if (m_replay && isSameFile(path, m_replayPath)) {
        if (error)
            *error = QCoreApplication::translate("UsbBackend", "cannot write the capture %1: %2")
                         .arg(path, QCoreApplication::translate("UsbBackend", "it is the capture being replayed"));
        return false;
    }
    std::shared_ptr<CaptureWriter> writer = CaptureWriter::open(path, header, &problem);
    if (!writer) {
        if (error)
            *error = QCoreApplication::translate("UsbBackend", "cannot write the capture %1: %2").arg(path, problem);
        return false;
    }
    // This replaces any capture already under way.
    m_recordingBus->setCapture(std::move(writer));
    logLine(LogLevel::Info, QStringLiteral("recording USB traffic into %1").arg(path));
    return true;
}

void UsbBackend::stopCapture()
{
    // The log line is written only when a capture was running; setCapture(nullptr) then ends the
    // recording in either case.
    if (m_recordingBus->capture())
        logLine(LogLevel::Info, QStringLiteral("USB traffic recorded into %1").arg(m_recordingBus->capture()->path()));
    m_recordingBus->setCapture(nullptr);
}

QString UsbBackend::capturePath() const
{
    const auto writer = m_recordingBus->capture();
    return writer ? writer->path() : QString();
}

QString UsbBackend::libusbVersion()
{
    const libusb_version *version = libusb_get_version();
    // All four fields of libusb's version are joined with dots.
    return QStringLiteral("%1.%2.%3.%4").arg(version->major).arg(version->minor).arg(version->micro).arg(version->nano);
}
