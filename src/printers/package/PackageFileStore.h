#pragma once

// One copy in memory of each package file, however many printers hold it. Every printer of a model
// checks the same package at its probe and keeps it in its device information for its update; with a
// copy each, a 60 MB image cost 60 MB per printer. Here a file that has not changed since it was read
// (same file, size and times; PackageFileContent::settled) is handed out again as the same bytes
// (QByteArray shares them), and a copy that no one holds any more is let go.
//
// Threads: any; the store guards itself and reads files outside its lock.

#include "printers/package/PackageFileContent.h"

#include <QByteArray>
#include <QString>

namespace PackageFileStore {

struct File {
    QByteArray bytes;               // empty when missing, unreadable, empty, too large or changed
    bool opened = false;            // the file could be opened
    bool tooLarge = false;          // above the limit: not read
    bool changedWhileRead = false;  // rewritten while it was read: nothing is kept
};

// The content of the file at the path, read when it is new or has changed since it was last read.
File read(const QString &path, qint64 limit);

// Lets go of every copy no one else holds.
void releaseUnused();

// How many files the store holds now (for tests and the soak's figures).
int heldFileCount();

}  // namespace PackageFileStore
