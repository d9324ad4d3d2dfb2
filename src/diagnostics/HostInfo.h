#pragma once

// Host information for the start-up banner, and unique temporary files, for the log facility.

#include <QString>
#include <QVariantMap>

class HostInfo {
public:
    HostInfo() = delete;

    // "freePages" (free memory pages), "freeBytes" (pages × page size) and "freeMB" (whole MiB);
    // an empty map when the system does not tell.
    static QVariantMap vmStats();

    // The hardware model followed by " (machine)", e.g. "Raspberry Pi 4 Model B Rev 1.4 (aarch64)";
    // the model reads "Unknown" where the machine describes none. Null when the machine is unknown.
    static QString hostModelAndArch();

    // Creates a new, unique file under $TMPDIR (else /tmp) and returns its path, or a null QString.
    // With a descriptor pointer the open descriptor is handed over (-1 after a failure); without
    // one the file is closed.
    static QString safeTempFile(int *descriptor = nullptr);

    // Operating system, Qt version, memory, processors, byte order, pointer width and host model.
    static QString systemVersionInfo();

    // A line of 80 "^", then "<process> starting up", then systemVersionInfo().
    static QString startupInfo();

    // The name of the running executable.
    static QString processName();
};
