#pragma once

// The firmware update's stages, progress values, bounds, the package it sends and the texts its sheets
// show. The update itself is a KvxUpdateOperation running UpdateStateMachine with the verbs of
// KvxPrinter (KvxPrinterUpdate.cpp).

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdint>

enum class KvxUpdateStage {
    CheckingPackage,      // the package is read and checked; nothing sent yet
    WaitingForIdle,       // the printer must report Idle before it is told anything
    EnteringUpdateMode,   // the update-mode command goes to the printer
    WaitingForLoader,     // restart 1: the printer comes back in its firmware update mode
    SendingImage,         // the firmware image goes to the printer's loader
    WaitingForRestart,    // restart 2: the printer writes its flash and comes back with the new firmware
    WritingColorTables,   // the two color tables go to the printer
    Confirming,           // the printer's answers are checked against what was written
    Succeeded,
    Failed,
};

// The progress values the update's log lines name ("writing key:... for dict:1"): the update-mode
// command follows, then the firmware image follows.
enum KvxFirmwareStatus : int32_t {
    KvxFirmwareStatusWaitingForUpdate = 1,
    KvxFirmwareStatusRebootingAfterUpdate = 2,
};

namespace KvxFirmwareUpdate {

// How long the update waits before it gives up. A printer that never becomes ready, or that does not
// come back after a restart, must end the update with a message instead of leaving it hanging.
struct Bounds {
    std::chrono::milliseconds statusWait{std::chrono::minutes(10)};  // waiting for "Idle"
    std::chrono::milliseconds restart{std::chrono::minutes(5)};      // a restart until the next stage starts
    std::chrono::milliseconds pollInterval{500};                     // between status refreshes while waiting
    std::chrono::milliseconds exchange{std::chrono::seconds(60)};    // one queued command or query round
};

// What an update sends, taken from the package once it passed its checks: the firmware image and the
// two color tables (each extended to a multiple of 4 bytes), the tables' version payloads, and the
// versions it brings.
struct Package {
    QByteArray image;
    QByteArray table300;
    QByteArray table600;
    QByteArray version300;
    QByteArray version600;
    QString firmwareVersion;  // "QX10_0130"
    QString tableVersion;     // the 600 table's version as written, "QX10_600_0130.CWD"
    QString digest;           // SHA-256 of all of the above, hex: tells a changed package from this one
};

// The sheets' texts, marked for translation in the context "KvxFirmwareUpdate": shown with
// QCoreApplication::translate("KvxFirmwareUpdate", ...).
inline constexpr char kWarningMessage[] =
    QT_TRANSLATE_NOOP("KvxFirmwareUpdate", "-- Warning --\n\nAre you certain you want to update the firmware?");
inline constexpr char kWarningInformative[] = QT_TRANSLATE_NOOP(
    "KvxFirmwareUpdate",
    "The printer may be permanently damaged if it is unplugged or loses power during the update process.");
inline constexpr char kCorruptionMessage[] =
    QT_TRANSLATE_NOOP("KvxFirmwareUpdate", "-- File corruption --\n\nThere is a problem with the firmware files.");
inline constexpr char kCorruptionInformative[] = QT_TRANSLATE_NOOP("KvxFirmwareUpdate", "Contact customer support.");
inline constexpr char kSuccessMessage[] = QT_TRANSLATE_NOOP("KvxFirmwareUpdate", "Firmware update was successful!");
inline constexpr char kFailureMessage[] =
    QT_TRANSLATE_NOOP("KvxFirmwareUpdate", "There was a problem with the firmware update!");

// One of the texts above as it is shown.
inline QString shown(const char *text)
{
    return QCoreApplication::translate("KvxFirmwareUpdate", text);
}

}  // namespace KvxFirmwareUpdate
