#pragma once

// The printer setup of a simulated bus: which emulated printers are attached and how each one starts.
// Two forms are accepted (kvxctl --simulate=…):
//   short:  printers separated by commas, each MODEL[:key=value]…   e.g. "QX30,QX10:fw=QX10_0100:iserial=1"
//   JSON:   an array of objects with "model" and the same keys      e.g. [{"model":"QX30","serial":"A:1"}]
// MODEL is QX10, QX20, QX-TM1, QX30 or OTHER (a printer-class device of another vendor).
// Keys: status, fw, serial, lifetime, ctver, ctsum, iserial (0/1), usbserial, deviceid (text, or "none"
// for a GET_DEVICE_ID that stalls), location (hex), busy (0/1), subclass, restart_ms, ctanswer (what
// TBL_RDVersion answers whatever tables were written: a printer that words its table version its own way).
// Firmware-update mode and timing:
//   mode=update     the printer starts in firmware-update mode (STATUS answers "FU00001") as after an
//                   update that was interrupted before a good image was programmed; it takes only
//                   FW_UPDFLASH_PROGRAM until a good image is in; status is what it reports once back
//                   in normal mode. mode=normal is the default.
//   rate=N          bulk OUT transfer rate in bytes per second (firmware image, color tables and every
//                   other frame); the host's write returns once the bytes have gone at that rate.
//                   0 (the default) moves every transfer at once.
//   flash_ms=N      time the printer takes to program a received image before it restarts (default 0);
//                   the restart after an image takes flash_ms + restart_ms off the bus.
//   restart_ms=N    time a restart or power cycle keeps the printer off the bus (default 250).
//   timing=fast     the defaults above: rate=0, flash_ms=0, restart_ms=250 (what tests use).
//   timing=realistic  rate=20000, flash_ms=3000, restart_ms=4000, so a demo shows each update stage for
//                   a few seconds. rate, flash_ms and restart_ms given with timing override its values.
// Timeline: what changes while the printer is on the bus (a demo of status polling, or a test of it).
//   at=SECONDS      every key after it, up to the next at=, takes effect that long after the printer's
//                   first arrival on the bus, e.g. "QX10:status=00000:at=3:status=01200:at=8:busy=1:at=12:busy=0".
//                   SECONDS is a decimal number from 0 to 86400 with at most 3 decimals (0.3, 12, 2.125);
//                   each at is at or after the one before it. Only status, lifetime and busy may follow an
//                   at=, each once per at=; an at= must change something. Keys before the first at= are
//                   the printer's start, as without a timeline.
//   JSON form:      "timeline": [{"at": 3, "status": "01200"}, {"at": 8, "busy": true}], one object per
//                   at= ("at" a number or a text); "at" on its own in a printer object is an error.
//   status, lifetime  from then on the printer answers STATUS (in normal mode) / MNT_RDCOUNTER_LIFE so:
//                   a query that arrives at or after the step's time gets the new value.
//   busy=1          from then on another process (a print job of the spooler) wants the interface: it
//                   takes it at once when it is free, and when our program holds it, it waits and takes
//                   it the moment our program closes it, as a CUPS backend that retries its claim does.
//   busy=0          the print job lets go (everybody watching hears the close); a waiting one gives up.
// The timeline runs on the printer's own clock from its first arrival: restarts (a firmware update, a
// power cycle) neither restart nor pause it. A status or lifetime step that falls due while the printer
// is off the bus changes it all the same; busy steps that fall due then take effect, in order, when the
// printer is back on the bus. A restart ends a print job's hold, as it ends any other (the services are
// new).
// Parsing never throws: a bad setup yields an error text naming the printer and the part at fault.

#include "emulator/EmulatedModels.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// One step of a printer's timeline: the changes that take effect `at` after its first arrival.
struct EmulatedPrinterStep {
    std::chrono::milliseconds at{0};
    std::optional<QString> status;
    std::optional<uint32_t> lifetimeCounter;
    std::optional<bool> busy;  // a print job holds (true) or lets go of (false) the interface
};

struct EmulatedPrinterSetup {
    EmulatedModel model = EmulatedModel::QX30;
    QString status;                      // reply to STATUS in normal mode, e.g. "00000", "01200"
    QString firmwareVersion;             // reply to INFO  FVER, e.g. "QX30_0100"
    QString serialNumber;                // reply to INFO  SERIAL_NUMBER
    uint32_t lifetimeCounter = 0;        // reply to MNT_RDCOUNTER_LIFE as "CL%08u"
    QString colorTableVersion;           // reply to TBL_RDVersion until tables are written
    std::optional<QString> colorTableAnswer;  // reply to TBL_RDVersion always, when set (ctanswer)
    QString colorTableChecksum;          // reply to MNT_RDCTRLD_CHKSUM until tables are written
    bool usbISerial = false;             // the printer's USB iSerial setting at power-on
    QString usbSerial;                   // USB serial-number string, presented only while the setting is on
    std::optional<QByteArray> deviceId;  // raw IEEE 1284 device ID; nullopt = GET_DEVICE_ID stalls
    uint32_t locationId = 0;             // where the simulated bus attaches it
    bool busy = false;                   // another application holds the interface from the start
    uint8_t interfaceSubClass = 1;
    std::chrono::milliseconds restartTime{250};  // time a restart or power cycle keeps it off the bus
    bool startsInUpdateMode = false;     // mode=update: comes up in firmware-update mode
    uint32_t transferRate = 0;           // bulk OUT bytes per second; 0 = no pacing
    std::chrono::milliseconds flashTime{0};      // programming a received image before the restart
    std::vector<EmulatedPrinterStep> timeline;   // in order of time; empty: nothing changes by itself

    // The deterministic defaults of the printer at position index (0-based) of a setup.
    static EmulatedPrinterSetup defaults(EmulatedModel model, int index);
    static uint32_t defaultLocation(int index);
};

class SimSetup {
public:
    // What kvxctl --simulate uses when no printer setup is given.
    static constexpr const char *kDefaultText = "QX30,QX30:status=01200";
    static constexpr int kMaxPrinters = 64;
    static constexpr int kMaxTimelineSteps = 1000;     // per printer
    static constexpr int kMaxTimelineSeconds = 86400;  // the latest at=

    static SimSetup parse(const QString &text);
    static SimSetup defaultSetup() { return parse(QString::fromLatin1(kDefaultText)); }
    // The setup of --simulate=TEXT: the default setup when no text was given.
    static SimSetup parseOrDefault(const QString &text) { return text.isEmpty() ? defaultSetup() : parse(text); }

    bool isValid() const { return m_error.isNull(); }
    // Empty when valid; otherwise one line naming the bad part, e.g.
    // "printer 2 (QX30): bad value \"abc\" for lifetime: expected a decimal number up to 99999999".
    QString errorString() const { return m_error; }
    const std::vector<EmulatedPrinterSetup> &printers() const { return m_printers; }

private:
    std::vector<EmulatedPrinterSetup> m_printers;
    QString m_error;
};
