#pragma once

// The firmware loader's check of a Motorola S-record image, as an emulated printer in its update mode
// applies it to the payload of FW_UPDFLASH_PROGRAM. It is deliberately stricter than a host's check:
//   - the payload is the S-record text followed by 0 to 3 zero bytes that bring it to a multiple of 4;
//   - records end with LF or CR LF; no empty lines, no other control bytes, nothing but ASCII;
//   - every record is S0..S3, S5..S9 with hex digits only, a count that matches the record's length
//     exactly, an address of the size its type demands, and a correct checksum;
//   - the first record is the one S0 header, whose data is the firmware version (printable ASCII),
//     which must name the printer's model ("QX10_0130" for a QX10); then data records of one type,
//     an optional S5/S6 count that matches them, and last the one termination record of that type.

#include <QByteArray>
#include <QString>

struct SRecordImageCheck {
    bool accepted = false;
    QString error;          // why the image was refused (empty when accepted)
    QString version;        // from the S0 header record
    int dataRecords = 0;
    qint64 dataBytes = 0;
};

// modelName: the model the image must be for (its version begins with modelName + "_"); an empty
// modelName accepts an image for any model.
SRecordImageCheck checkSRecordImage(const QByteArray &payload, const QString &modelName);

// One well-formed record of the given type (0..9) with the address (of the type's size) and data.
QByteArray makeSRecord(int type, quint32 address, const QByteArray &data);
