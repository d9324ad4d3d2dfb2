#include "session/PrinterSession.h"

#include "diagnostics/LogLine.h"
#include "platform/app/WaitForCondition.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/UsbPrinter.h"
#include "printers/update/UpdateResultSheets.h"

namespace {

// How long the end of a session waits for printer objects to go: their work ends by itself within its
// USB time-outs.
constexpr int kTeardownWaitMs = 15000;

}  // namespace

std::unique_ptr<PrinterSession> PrinterSession::open(const UsbBackendOptions &options, QString *error)
{
    std::unique_ptr<UsbBackend> backend = createUsbBackend(options, error);
    if (!backend)
        return nullptr;
    std::unique_ptr<PrinterSession> session(new PrinterSession);
    session->m_backend = std::move(backend);
    // The registry adds the printers already attached while it is made.
    session->m_registry = std::make_unique<PrinterRegistry>(session->m_backend->bus());
    session->m_updateResults = std::make_unique<UpdateResultSheets>(session->m_registry->updateOperations());
    return session;
}

void PrinterSession::closeRegistry()
{
    m_updateResults.reset();
    if (m_registry)
        m_registry->shutdown();
    m_registry.reset();
}

PrinterSession::~PrinterSession()
{
    closeRegistry();
    // Printers still referenced by their own work go on the main thread once that work ends.
    const bool gone = waitForCondition([] { return UsbPrinter::liveObjectCount() == 0; },
                                       QDeadlineTimer(kTeardownWaitMs));
    if (!gone) {
        // A printer still uses the bus: leave the bus to the end of the process rather than pull it
        // from under the printer.
        logLine(LogLevel::Warn, QStringLiteral("printer work did not end in time; leaving the USB bus open"));
        (void)m_backend.release();
    }
}
