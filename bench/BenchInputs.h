#pragma once

// The inputs every figure is measured on, made here so that a run needs nothing from outside.

#include <QByteArray>
#include <QString>

namespace BenchInputs {

// The number of S3 data records of the large image and the data bytes each carries: 768 Ki records
// of 80 bytes each make a 60 MiB image, the largest round size under the package file limit
// (kPackageFileLimit, 64 MiB), so the whole-process figure times a real check, not a refusal.
inline constexpr int kLargeImageRecords = 3 << 18;
inline constexpr int kLargeImageRecordData = 32;
inline constexpr qsizetype kColorTableLength = 1 << 20;

// An S-record image: an S0 header naming the version, `records` S3 records of `dataBytes`
// pseudo-random data bytes at consecutive addresses, and the S7 termination record; CR LF endings.
QByteArray makeSRecordImage(int records, int dataBytes, const QByteArray &version = "QX10_0130");
// The 60 MiB image (768 Ki S3 records of 32 data bytes).
QByteArray largeImage();
// Deterministic pseudo-random bytes.
QByteArray pseudoRandomBytes(qsizetype length, uint32_t seed);

// Writes a QX10 package (the large image and two 1 MiB color tables) into dir; false on a write error.
bool writeLargePackage(const QString &dir, QString *error);

}  // namespace BenchInputs
