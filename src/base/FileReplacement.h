#pragma once

// Replacing a small file of ours (the update journal, the metrics textfile) as one step, so a reader
// sees the old content or the new one, never a mix, and never through a link someone planted there.
//
// The content goes to a new file beside the target (created exclusively, so nothing already there is
// opened), is flushed to disk, and is renamed over the target's name. A rename replaces the directory
// entry itself: a symbolic link at the target's place is replaced by the file, and whatever it pointed
// to is left alone. (QSaveFile follows such a link and writes its target.)

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Writes `data` as the file at `path` with exactly the permission bits `mode` (the umask is not
// applied: it is process-wide, and reading it means changing it under the other threads). False with
// *error set (one line for people) when it could not be written; the target is then unchanged.
bool replaceFileContents(const QString &path, const QByteArray &data, QString *error, mode_t mode = 0644);
