#pragma once

// Deleting the print system's queues of the QX30 after its USB serial setting changed: the device
// URI the print system saw before no longer matches the printer. The queues are listed with
// `lpstat -v` and each queue whose line contains "ZR-QX30?" is removed with `lpadmin -x NAME`.
//
// No shell is involved: both tools run with argument vectors, so a queue name is never split,
// globbed or read as anything but a name. A missing tool or a refusal is logged; it never stops
// the caller.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

struct PrintQueueCleanupResult {
    bool listed = false;       // lpstat ran and finished
    QStringList selected;      // queues whose line named the model
    QStringList refused;       // of those, names lpadmin could take for an option; left alone
    QStringList deleted;       // of those, the ones lpadmin removed (exit status 0)

    // Everything selected is gone.
    bool succeeded() const { return listed && refused.isEmpty() && deleted.size() == selected.size(); }
};

// The bound on the whole clean-up, every tool run included. It runs after the printer's own
// commands and is bounded on its own, so a hanging print system never delays or fails those.
inline constexpr std::chrono::milliseconds kPrintQueueCleanupBound = std::chrono::seconds(30);

// Whether a queue name may be handed to lpadmin: a name starting with "-" would be read as an
// option (lpadmin takes no "--" to end them), and control characters belong in no queue name.
bool isSafePrintQueueName(const QString &name);

// The queue names `lpstat -v` output selects: from each line containing "ZR-QX30?", its third
// blank-separated field without one trailing colon ("device for NAME: URI").
QStringList printQueuesToDelete(const QString &lpstatOutput);

// deleteExistingPrinterQueues: runs the tools and waits for them, all of them together within the
// time-out (a tool still running at its end is stopped). Refused names are logged as warnings.
PrintQueueCleanupResult deleteExistingPrinterQueues(std::chrono::milliseconds timeout = kPrintQueueCleanupBound);

// What a printer runs after its USB serial setting changed: deleteExistingPrinterQueues, or the
// replacement a test installed so that no print system outside the test is touched ({} restores).
// False when the real clean-up left queues of the model behind (a replacement counts as success).
bool runPrintQueueCleanup();
void setPrintQueueCleanupReplacement(std::function<void()> replacement);
// The same, with a replacement that says whether the clean-up succeeded.
void setPrintQueueCleanupOutcome(std::function<bool()> replacement);
