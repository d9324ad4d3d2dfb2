#pragma once

// The structure check of a firmware image written as Motorola S-records. It works on the bytes in
// one pass (images run to several megabytes) and checks every line: "S", a type digit, a count
// that matches the line's length, and the one's-complement checksum over count, address and data.
// Lines may end in LF, CR, CR LF or the other line breaks of Unicode; empty lines are skipped.

#include <QByteArray>
#include <QString>
#include <QUrl>

// verifySRecData: true when the bytes (up to a first NUL) are valid UTF-8 and every non-empty line
// is a well-formed record. Empty or absent input is false; a text of line breaks only is true.
bool verifySRecData(const QByteArray &data);

// verifyMotorolaSFile: the bytes themselves, or the whole content of a file given by URL or path.
// A non-file URL or an unreadable file gives false.
bool verifyMotorolaSFile(const QByteArray &data);
bool verifyMotorolaSFile(const QUrl &fileUrl);
bool verifyMotorolaSFilePath(const QString &path);
