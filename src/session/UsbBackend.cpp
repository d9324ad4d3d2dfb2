#include "session/UsbBackend.h"

#include "emulator/EmulatedPrinter.h"
#include "emulator/FrameTrace.h"
#include "emulator/SimSetup.h"
#include "platform/app/Resources.h"
#include "platform/usb/libusb/LibusbBus.h"
#include "platform/usb/sim/SimulatedBus.h"

#include <libusb.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

UsbBackend::~UsbBackend()
{
    // The bus goes first: its devices leave (pending reads end), then the emulated printers go.
    m_bus.reset();
    m_emulatedPrinters.clear();
    Resources::setDemoFirmwareDirectory(QString());
}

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
    return QDir(candidate).canonicalPath();
}

QString UsbBackend::unavailableReason() const
{
    return m_libusbBus ? m_libusbBus->unavailableReason() : QString();
}

QStringList UsbBackend::accessProblems() const
{
    return m_libusbBus ? m_libusbBus->accessProblems() : QStringList();
}

namespace {

std::unique_ptr<UsbBackend> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return nullptr;
}

}  // namespace

std::unique_ptr<UsbBackend> createUsbBackend(const UsbBackendOptions &options, QString *error)
{
    if (!options.simulate) {
        std::unique_ptr<UsbBackend> backend(new UsbBackend);
        auto bus = std::make_unique<LibusbBus>();
        backend->m_libusbBus = bus.get();
        backend->m_bus = std::move(bus);
        return backend;
    }

    const SimSetup setup = SimSetup::parseOrDefault(options.simSetup);
    if (!setup.isValid())
        return fail(error, QStringLiteral("bad printer setup: ") + setup.errorString());

    std::unique_ptr<UsbBackend> backend(new UsbBackend);
    if (!options.simTracePath.isEmpty()) {
        QString traceError;
        backend->m_traceFile = FrameTraceFile::open(options.simTracePath, &traceError);
        if (!backend->m_traceFile)
            return fail(error, QStringLiteral("cannot open the trace file ") + options.simTracePath
                                   + QStringLiteral(": ") + traceError);
    }

    auto bus = std::make_unique<SimulatedBus>();
    backend->m_simulatedBus = bus.get();
    backend->m_emulatedPrinters = EmulatedPrinter::createAll(setup);
    for (const auto &printer : backend->m_emulatedPrinters) {
        if (backend->m_traceFile)
            printer->setTraceFile(backend->m_traceFile);
        const uint32_t location = bus->attach(printer, printer->setup().locationId);
        if (location == 0)
            return fail(error, QStringLiteral("bad printer setup: two printers at location ")
                                   + QString::number(printer->setup().locationId, 16));
        if (printer->setup().busy)
            bus->holdByOtherClient(location, true);
    }
    backend->m_bus = std::move(bus);

    // The demo package is offered only with the simulated bus.
    Resources::setDemoFirmwareDirectory(UsbBackend::demoFirmwareDirectory());
    return backend;
}

QString UsbBackend::libusbVersion()
{
    const libusb_version *version = libusb_get_version();
    return QStringLiteral("%1.%2.%3.%4").arg(version->major).arg(version->minor).arg(version->micro).arg(version->nano);
}
