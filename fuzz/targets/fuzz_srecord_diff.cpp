// The firmware image check against the plain reference of its rules: any input on which the two
// disagree stops the run. The input is checked as it is and once more with the count and checksum
// of its records repaired, so the rules behind the checksum get exercised as well.
//
// Whether images must also be complete (a data record, a termination record last, nothing after
// the text) is taken from the product itself at start-up: a header record alone passes only where
// that rule is not in force yet.

#include "SRecordReference.h"
#include "printers/SRecord.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

bool completeImageRule = false;

void compare(const std::string &bytes)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const bool product = verifySRecData(data);
    const bool reference = SRecordReference::imagePasses(bytes, completeImageRule);
    if (product != reference) {
        std::fprintf(stderr, "S-record check disagrees with the reference: product %s, reference %s (%s rules)\n",
                     product ? "passes" : "fails", reference ? "passes" : "fails",
                     completeImageRule ? "complete-image" : "record-only");
        std::fprintf(stderr, "input (%zu bytes, hex): %s\n", bytes.size(), data.toHex(' ').constData());
        std::abort();
    }
    FUZZ_EXPECT(verifyMotorolaSFile(data) == product, "the file form must judge bytes like the data form");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    completeImageRule = !verifySRecData(QByteArrayLiteral("S00600004844521B\n"));
    std::fprintf(stderr, "S-record reference: %s rules\n", completeImageRule ? "complete-image" : "record-only");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    compare(bytes);
    const std::string repaired = SRecordReference::withRecordsRepaired(bytes);
    if (repaired != bytes)
        compare(repaired);
    return 0;
}
