// The firmware image check against the plain reference of its rules: any input on which the two
// disagree stops the run. The input is checked as it is and once more with the count and checksum
// of its records repaired, so the rules behind the checksum get exercised as well.
//
// Whether images must also be complete (a data record, a termination record last, nothing after
// the text) is taken from the product itself at start-up: a header record alone passes only where
// that rule is not in force yet.

#include "SRecordReference.h"
#include "printers/package/SRecord.h"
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

// The reference itself on the cases the record rules spell out, so a fault in it cannot pass for
// agreement.
void checkReference()
{
    struct Case {
        std::string text;
        bool passes;
    };
    const Case cases[] = {
        {"S00600004844521B", true},     // count 6, 0xFF - 0xE4 = 0x1B
        {"S00600004844521C", false},
        {"S101FE", true},               // a checksum only
        {"S000", false},                // count 0
        {"s00600004844521B", false},
        {"S00600004844521B\r\n", true},
        {"\n\nS00600004844521B\n\n", true},
        {"S00600004844521Bx", true},    // one character over is not looked at
        {"S00600004844521Bxy", false},
        {"SA0600004844521B", false},
        {"\r\n\x0b\f", true},
        {std::string("\0S000", 5), true},  // the text ends at the NUL
        {"S101FE\xc0\xaf", false},     // not UTF-8
        {"S101FE\xe2\x80\xa8S101FE", true},
        {"S1 +FE", false},
        {"S1-1FE", false},
        {"S1 1FE", true},               // " 1" reads as 1
        {"", false},
    };
    for (const Case &c : cases) {
        if (SRecordReference::imagePasses(c.text, false) != c.passes) {
            std::fprintf(stderr, "S-record reference is wrong on \"%s\"\n", c.text.c_str());
            std::abort();
        }
    }
    // A complete image: a data record, a termination record last, only zero bytes after the text.
    const std::string image = "S00600004844521B\nS1040000AA51\nS9030000FC\n";
    const Case completeCases[] = {
        {image, true},
        {image + "\n\r\n", true},
        {image + std::string(3, '\0'), true},
        {image + std::string("\0x", 2), false},
        {"S00600004844521B\n", false},                   // no data record
        {"S00600004844521B\nS1040000AA51\n", false},     // no termination record
        {"S1040000AA51\nS9030000FC\nS1040000AA51", false},  // a record after the termination
        {"S2050000000AF0\nS804000000FB", true},
        {"S30600000000AA4F\r\nS70500000000FA", true},
        {"\n\n", false},
    };
    for (const Case &c : completeCases) {
        if (SRecordReference::imagePasses(c.text, true) != c.passes) {
            std::fprintf(stderr, "S-record reference is wrong on the complete image \"%s\"\n", c.text.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    checkReference();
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
