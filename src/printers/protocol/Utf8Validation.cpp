/*
 * Checks bytes against strict UTF-8 in one pass. An eight-byte fast path skips runs of ASCII;
 * after that, each lead byte fixes how many continuation bytes follow and the allowed range of the
 * first one.
 */
#include "printers/protocol/Utf8Validation.h"

#include <cstdint>
#include <cstring>

namespace {

inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

bool isValidUtf8(const char *bytes, qsizetype length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    while (i < length) {
        // ASCII runs, the bulk of any text here, eight bytes at a time.
        while (length - i >= 8) {
            // memcpy loads eight bytes that may be unaligned; any byte with its high bit set ends
            // the fast path, and that byte is then handled on its own.
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= length)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        qsizetype extra = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;   // overlong
            else if (c == 0xED)
                high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;   // overlong
            else if (c == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            // Bytes 80 to C1 and F5 to FF never start a sequence.
            return false;
        }
        // The lead byte needs extra bytes after it: "E2 82" at the end of the input has one of the
        // two it needs and fails.
        if (length - i <= extra)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (qsizetype k = 2; k <= extra; ++k) {
            if (!isContinuation(p[i + k]))
                return false;
        }
        i += extra + 1;
    }
    return true;
}
