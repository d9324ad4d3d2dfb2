#pragma once

// Reading one reply from the bulk IN pipe (the backchannel): an 8-byte length header and then the
// body, each in a read of its own. The reader is a function of the pipe read so it can run on a
// printer's pipe or on canned reads.
//
// The reply handed back holds the body text up to its carriage return and then a NUL, so a
// successful reply is never empty; a failed read or a header above 4096 gives a null QByteArray.

#include "platform/usb/IOReturn.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace KvxReplyFormat {
inline constexpr uint32_t kHeaderLength = 8;
inline constexpr uint32_t kMaxBodyLength = 4096;
inline constexpr qsizetype kInitialBufferLength = 256;
inline constexpr uint32_t kNoDataTimeoutMs = 5000;
inline constexpr uint32_t kCompletionTimeoutMs = 5000;
inline constexpr int kErrorHeaderTooLarge = 1343;
}  // namespace KvxReplyFormat

struct KvxReplySource {
    // One bulk IN read of at most *size bytes into buffer (with the reply time-outs); stores the
    // bytes received in *size.
    std::function<IOReturn(void *buffer, uint32_t *size)> read;
    // Keeps the result of each read as the printer's read status.
    std::function<void(IOReturn status)> setReadStatus;
    // errorWithString: the header was above 4096.
    std::function<void(const QString &message, int code)> reportError;
    // The printer's one-line description for the log lines.
    QString description;
    // Whether the reads are logged; the status watch's polls are not, or a booth's log would fill
    // with the same exchange every few seconds (it logs what changed instead).
    bool logReads = true;
};

// printerReply: reads one reply; a null QByteArray when a read failed, the header was too large, or
// the body was cut short (fewer bytes than the header announced and no carriage return among them).
QByteArray readPrinterReply(const KvxReplySource &source);

// The leading decimal integer of a length header (C strtol rules: leading white space, a sign,
// digits up to the first non-digit; no digits give 0), from at most the given bytes.
int64_t parseReplyHeader(const char *bytes, qsizetype length);
