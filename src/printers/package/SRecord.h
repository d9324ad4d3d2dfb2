#pragma once

// The structure check of a firmware image written as Motorola S-records. It works on the bytes in
// one pass (images run to several megabytes) and checks every line: "S", a type digit, a count
// that matches the line's length, and the one's-complement checksum over count, address and data.
// Lines may end in LF, CR, CR LF or the other line breaks of Unicode; empty lines are skipped. An image
// must carry data and end with a termination record: a cut-off download or a file of zeros is refused.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

// What the check found wrong with an image, in the order it is looked for.
enum class SRecordFault {
    None,
    Empty,             // no bytes at all
    NotUtf8,           // the text is not valid UTF-8
    BadRecord,         // a non-empty line is not a well-formed record
    NoDataRecord,      // no S1, S2 or S3 record: nothing that a printer could be programmed with
    NotTerminated,     // the last record is not S7, S8 or S9: the image is cut short
    BytesAfterText,    // something other than zero bytes follows the text's end (its first NUL)
};

struct SRecordCheck {
    SRecordFault fault = SRecordFault::None;
    qsizetype line = 0;  // the failing line, counted from 1 (CR LF is one line break), for BadRecord

    bool passed() const { return fault == SRecordFault::None; }
    // Why the image failed, for the user ("line 12 is not a well-formed S-record"); empty when it passed.
    QString reason() const;
};

// The whole check of an image: the bytes up to a first NUL are valid UTF-8, every non-empty line is
// a well-formed record, at least one record carries data, the last record is a termination record,
// and only zero bytes follow the text.
SRecordCheck checkSRecData(QByteArrayView data);

// verifySRecData: checkSRecData(data).passed().
bool verifySRecData(QByteArrayView data);

// verifyMotorolaSFile: the bytes themselves, or the whole content of a file given by URL or path. A
// non-file URL, an unreadable file or one that changed while it was read gives false.
bool verifyMotorolaSFile(const QByteArray &data);
bool verifyMotorolaSFile(const QUrl &fileUrl);
bool verifyMotorolaSFilePath(const QString &path);
