/*
 * Gives a slow but literal check of S-record firmware images, for comparison against a faster
 * checker. The input is cut at its first NUL byte and decoded strictly as UTF-8, which refuses the
 * whole image on any malformed sequence. The decoded text is then split on every Unicode line
 * break, and each non-empty line is checked as one record. withRecordsRepaired is separate: it
 * rewrites counts and checksums so fuzzed input can get past the checksum test.
 */
#include "SRecordReference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace SRecordReference {

namespace {

// One decoded character and where its bytes lie.
struct CodePoint {
    // The decoded scalar value.
    uint32_t value;
    // Byte offset of the first byte in the undecoded text.
    size_t offset;
    // Number of bytes the character took, from 1 to 4.
    size_t length;
};

// Decodes UTF-8 by its definition: the lead byte gives the length, every following byte is
// 10xxxxxx, and the value must need that many bytes, lie outside the surrogates and not pass
// U+10FFFF. false for anything else.
bool decodeUtf8(const std::string &text, std::vector<CodePoint> *out)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t value = 0;
        // The lowest value that needs this many bytes; a smaller one is an overlong form, such as
        // C0 80 decoding to 0 and being refused.
        uint32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead >> 5) == 0x06) {
            length = 2;
            value = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead >> 4) == 0x0E) {
            length = 3;
            value = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            value = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused, not read past.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x02)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        out->push_back({value, i, length});
        i += length;
    }
    return true;
}

bool isLineBreak(uint32_t value)
{
    // Counts LF, VT, FF, CR, NEL and the Unicode line and paragraph separators, so CR LF yields an
    // empty line between them.
    return (value >= 0x0A && value <= 0x0D) || value == 0x85 || value == 0x2028 || value == 0x2029;
}

// A pair read the way strtol reads a two-character string in base 16.
long readPair(const std::string &line, size_t position)
{
    const std::string pair = line.substr(position, 2);
    // strtol skips leading white space, takes a sign and stops at the first non-hex character, so
    // a pair such as "G1" reads as 0 and "-1" reads as -1.
    return std::strtol(pair.c_str(), nullptr, 16);
}

// The lines of a decoded text, as byte strings; empty ones included.
std::vector<std::string> splitLines(const std::string &text, const std::vector<CodePoint> &points)
{
    std::vector<std::string> lines;
    std::string current;
    for (const CodePoint &point : points) {
        if (isLineBreak(point.value)) {
            lines.push_back(current);
            current.clear();
        } else {
            current += text.substr(point.offset, point.length);
        }
    }
    // The text after the last break, or the whole text when it has none, is always pushed, so the
    // result is never empty.
    lines.push_back(current);
    return lines;
}

}  // namespace

bool recordPasses(const std::string &line)
{
    const size_t n = line.size();
    if (n < 4)
        return false;
    if (line[0] != 'S' || line[1] < '0' || line[1] > '9')
        return false;
    const long count = readPair(line, 2);
    // The count must equal the number of pairs after it, checksum included: in "S1030000FC" there
    // are (10 - 4) / 2 = 3 pairs and the count is 03.
    if (count < 1 || count != static_cast<long>((n - 4) / 2))
        return false;
    long sum = count;
    // Sums the count and every pair except the checksum: for "S1030000FC" that is 3 + 0 + 0 = 3.
    for (long k = 0; k < count - 1; ++k)
        sum += readPair(line, 4 + 2 * k);
    const long checksum = readPair(line, 4 + 2 * (count - 1));
    // The double modulo keeps the result in 0..255 even when negative pairs read by strtol make
    // the sum negative; the checksum must then be the one's complement, 0xFF - 3 = 0xFC.
    const long sumModulo256 = ((sum % 256) + 256) % 256;
    return checksum == 0xFF - sumModulo256;
}

bool imagePasses(const std::string &bytes, bool completeImage)
{
    if (bytes.empty())
        return false;
    const size_t nul = bytes.find('\0');
    const std::string text = nul == std::string::npos ? bytes : bytes.substr(0, nul);
    std::vector<CodePoint> points;
    if (!decodeUtf8(text, &points))
        return false;

    bool anyData = false;
    char lastType = 0;
    for (const std::string &line : splitLines(text, points)) {
        // Empty lines, such as the one between CR and LF, are skipped rather than refused.
        if (line.empty())
            continue;
        if (!recordPasses(line))
            return false;
        if (line[1] == '1' || line[1] == '2' || line[1] == '3')
            anyData = true;
        // Tracks the type of the last non-empty record for the termination rule below.
        lastType = line[1];
    }
    if (!completeImage)
        return true;

    if (!anyData)
        return false;
    if (lastType != '7' && lastType != '8' && lastType != '9')
        return false;
    // Everything from the first NUL to the end must be zero bytes for a complete image.
    if (nul != std::string::npos) {
        for (size_t i = nul; i < bytes.size(); ++i) {
            if (bytes[i] != '\0')
                return false;
        }
    }
    return true;
}

// Splits only on LF, so a line keeps any other line break inside it.
std::string withRecordsRepaired(const std::string &bytes)
{
    std::string out;
    size_t start = 0;
    // The <= lets the piece after a final LF, possibly empty, go through the loop once; start then
    // passes the size and the loop ends.
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf)
            line.pop_back();
        const size_t n = line.size();
        const size_t count = n >= 4 ? (n - 4) / 2 : 0;
        // count <= 0xFF keeps the count printable as two hex digits; shorter lines or lines not
        // starting with S are copied unchanged.
        if (line.size() >= 4 && line[0] == 'S' && count >= 1 && count <= 0xFF) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(count));
            // The count is set to the number of pairs the line's length allows, so the checksum
            // below lands on the last pair.
            line.replace(2, 2, hex);
            long sum = static_cast<long>(count);
            for (size_t k = 0; k + 1 < count; ++k)
                sum += readPair(line, 4 + 2 * k);
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(0xFF - (((sum % 256) + 256) % 256)));
            line.replace(4 + 2 * (count - 1), 2, hex);
        }
        out += line;
        if (crlf)
            out += '\r';
        // An LF is written back only where the input had one, so the output keeps the input's line
        // structure.
        if (end < bytes.size())
            out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace SRecordReference
