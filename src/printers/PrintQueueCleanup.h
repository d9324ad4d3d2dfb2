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
    QStringList deleted;       // of those, the ones lpadmin removed (exit status 0)
};

// The queue names `lpstat -v` output selects: from each line containing "ZR-QX30?", its third
// blank-separated field without one trailing colon ("device for NAME: URI").
QStringList printQueuesToDelete(const QString &lpstatOutput);

// deleteExistingPrinterQueues: runs the tools and waits for them, each bounded by the time-out.
PrintQueueCleanupResult deleteExistingPrinterQueues(
    std::chrono::milliseconds timeoutPerTool = std::chrono::seconds(30));

// What a printer runs after its USB serial setting changed: deleteExistingPrinterQueues, or the
// replacement a test installed so that no print system outside the test is touched ({} restores).
void runPrintQueueCleanup();
void setPrintQueueCleanupReplacement(std::function<void()> replacement);
