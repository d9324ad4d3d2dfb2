// The emulator's reading of one bulk OUT transfer as a command frame. A frame it accepts must be
// exactly the frame the builder makes of its command and payload; a refused one names its fault in
// a bounded, printable detail.

#include "emulator/FrameParser.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace {

bool isPrintable(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray transfer(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ParsedFrame frame = parseFrame(transfer);

    FUZZ_EXPECT((frame.command != nullptr) != frame.violation.has_value(),
                "a frame is either accepted or has exactly one violation");
    FUZZ_EXPECT(frame.commandText.size() <= 22, "the command text never runs past its field");
    FUZZ_EXPECT(isPrintable(frame.commandText), "the command text for traces is printable");
    if (frame.violation) {
        FUZZ_EXPECT(std::strcmp(violationKindName(*frame.violation), "unknown") != 0, "every violation has a name");
        FUZZ_EXPECT(!frame.detail.isEmpty() && frame.detail.size() < 400, "the detail is present and bounded");
        FUZZ_EXPECT(isPrintable(frame.detail), "the detail holds no control characters");
    } else {
        FUZZ_EXPECT(findCommand(QString::fromLatin1(frame.command->text)) == frame.command,
                    "the accepted command is one of the family's");
        FUZZ_EXPECT(buildFrame(frame.commandText, frame.payload) == transfer,
                    "an accepted frame is what the builder makes of its command and payload");
        const ParsedFrame again = parseFrame(buildFrame(frame.commandText, frame.payload));
        FUZZ_EXPECT(again.command == frame.command && again.payload == frame.payload, "a built frame reads back");
    }
    return 0;
}
