#pragma once

// The inputs every figure is measured on, made here so that a run needs nothing from outside.

#include <QByteArray>
#include <QString>

namespace BenchInputs {

// The number of S3 data records of the large image and the data bytes each carries.
inline constexpr int kLargeImageRecords = 1 << 20;
inline constexpr int kLargeImageRecordData = 32;
inline constexpr qsizetype kColorTableLength = 1 << 20;

// An S-record image: an S0 header naming the version, `records` S3 records of `dataBytes`
// pseudo-random data bytes at consecutive addresses, and the S7 termination record; CR LF endings.
QByteArray makeSRecordImage(int records, int dataBytes, const QByteArray &version = "QX10_0130");
// The 80 MB image (1 Mi S3 records of 32 data bytes).
QByteArray largeImage();
// Deterministic pseudo-random bytes.
QByteArray pseudoRandomBytes(qsizetype length, uint32_t seed);

// Writes a QX10 package (the large image and two 1 MiB color tables) into dir; false on a write error.
bool writeLargePackage(const QString &dir, QString *error);

}  // namespace BenchInputs
