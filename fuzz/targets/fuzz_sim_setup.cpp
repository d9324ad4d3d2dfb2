// The printer setup of a simulated bus (kvxctl --simulate=SETUP), in its short and its JSON form:
// the input is the setup text. A setup is either a bounded list of printers whose every value keeps
// within its limits, or one bounded error line that shows outside text only quoted and cleaned.

#include "emulator/SimSetup.h"
#include "support/FuzzEnvironment.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>

namespace {

// Returns true on the first C0 control character or DEL, so "a\tb" fails at the tab (0x09);
// characters at or above 0x80 are not looked at.
bool hasControlCharacters(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

}  // namespace

// Runs once before any input is tried.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters, so any bytes still reach the parser as text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SimSetup setup = SimSetup::parse(text);
    // A refused setup is checked only for its error and then left, so the printer checks below see
    // valid setups alone.
    if (!setup.isValid()) {
        FUZZ_EXPECT(setup.printers().empty(), "a bad setup attaches no printer");
        FUZZ_EXPECT(!setup.errorString().isEmpty() && setup.errorString().size() < 1000,
                    "a bad setup has one bounded error line");
        FUZZ_EXPECT(!hasControlCharacters(setup.errorString()), "the error line holds no control characters");
        return 0;
    }
    FUZZ_EXPECT(setup.errorString().isEmpty(), "a valid setup has no error");
    // An empty JSON array is a bus without printers.
    FUZZ_EXPECT(setup.printers().size() <= size_t(SimSetup::kMaxPrinters), "a valid setup attaches at most 64 printers");
    // Collects each printer's location so that a second printer at the same location, or a printer
    // at location 0, fails the check.
    QSet<uint32_t> locations;
    for (const EmulatedPrinterSetup &printer : setup.printers()) {
        FUZZ_EXPECT(printer.locationId != 0 && !locations.contains(printer.locationId),
                    "every printer has a location of its own");
        locations.insert(printer.locationId);
        // The five reply texts share one rule: at most 64 characters and none of them a control
        // character.
        for (const QString *value : {&printer.status, &printer.firmwareVersion, &printer.serialNumber,
                                     &printer.colorTableVersion, &printer.colorTableChecksum}) {
            FUZZ_EXPECT(value->size() <= 64 && !hasControlCharacters(*value), "reply texts are short and printable");
        }
        FUZZ_EXPECT(!printer.status.isEmpty(), "a printer has a status");
        // 126 matches the UTF-16 units a string descriptor holds after its 2-byte header.
        FUZZ_EXPECT(printer.usbSerial.size() <= 126, "the USB serial fits one string descriptor");
        // 99999999 is the largest number eight digits can write.
        FUZZ_EXPECT(printer.lifetimeCounter <= 99999999u, "the lifetime counter fits its eight digits");
        // 600000 ms is ten minutes.
        FUZZ_EXPECT(printer.restartTime.count() >= 0 && printer.restartTime.count() <= 600000,
                    "the restart time is bounded");
        if (printer.deviceId)
            FUZZ_EXPECT(printer.deviceId->size() <= 4 * 1024, "the device ID is bounded");
        FUZZ_EXPECT(printer.timeline.size() <= size_t(SimSetup::kMaxTimelineSteps), "a timeline is bounded");
        // Starting at zero means the first step may be at 0 but never earlier, and because the
        // comparison is >= two steps may share a time.
        std::chrono::milliseconds previous{0};
        for (const EmulatedPrinterStep &step : printer.timeline) {
            FUZZ_EXPECT(step.at >= previous && step.at <= std::chrono::seconds(SimSetup::kMaxTimelineSeconds),
                        "timeline steps keep their order within a day");
            previous = step.at;
            // A step that sets none of status, counter or busy does nothing and fails here.
            FUZZ_EXPECT(step.status || step.lifetimeCounter || step.busy, "every timeline step changes something");
            if (step.status) {
                FUZZ_EXPECT(!step.status->isEmpty() && step.status->size() <= 64 && !hasControlCharacters(*step.status),
                            "a status of the timeline is short and printable");
            }
            if (step.lifetimeCounter)
                FUZZ_EXPECT(*step.lifetimeCounter <= 99999999u, "a lifetime counter of the timeline fits its eight digits");
        }
    }
    return 0;
}
