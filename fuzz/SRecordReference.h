#pragma once

// A plain reading of the firmware image rules, written to be obviously right rather than fast: the
// image is decoded as UTF-8 code point by code point, cut into lines, and each record's pairs are
// read with the C library's own base-16 conversion. The S-record fuzz target holds the product's
// one-pass check against it.

#include <string>

namespace SRecordReference {

// Whether one line (without its line break, not empty) is a well-formed record.
bool recordPasses(const std::string &line);

// The record check of every line. With completeImage, also what makes a firmware image complete: a
// data record (S1, S2 or S3), a termination record (S7, S8 or S9) as the last record, and nothing
// but zero bytes after the text.
bool imagePasses(const std::string &bytes, bool completeImage);

// Rewrites the count and the checksum of every line that starts with "S" so the line holds a
// well-formed record, as far as its length allows; other bytes stay. Lets the fuzzer reach past the
// checksum into the rules behind it.
std::string withRecordsRepaired(const std::string &bytes);

}  // namespace SRecordReference
