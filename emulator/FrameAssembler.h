#pragma once

// A printer reads the bulk OUT pipe as a stream: a frame whose header announces more payload than its
// first transfer carries goes on in the transfers after it (a host sends a large image in pieces).
// The assembler puts such a frame back together and hands over each whole frame for the parser to
// judge, with what a strict printer refuses on the way:
// - the header itself must arrive in one transfer; a transfer too short for it is a frame of its own
//   (the parser calls it short);
// - a transfer that leaves its frame unfinished must be a whole number of the pipe's packets: a short
//   packet ends a USB transfer, and a printer that takes it as the end of the frame would lose the
//   rest; such a frame is refused as truncated;
// - a frame ends where a transfer ends: bytes beyond it in the same transfer stay with it, and the
//   parser reports them as trailing bytes.
// A frame still unfinished is dropped when the printer leaves the bus or is soft-reset.
//
// Not thread-safe: its printer's lock guards it.

#include "emulator/FrameParser.h"

#include <QByteArray>
#include <QString>

#include <optional>

class FrameAssembler {
public:
    explicit FrameAssembler(qsizetype packetSize) : m_packetSize(packetSize) {}

    struct Step {
        bool startsFrame = false;          // the transfer began a frame (it carried a header, or was too short for one)
        std::optional<QByteArray> frame;   // a frame is complete: the bytes for the parser
        // The frame under way was dropped: why (the frame is not acted upon).
        std::optional<ViolationKind> violation;
        QString commandText;               // of the dropped frame, for the violation list
        QString detail;
    };

    Step add(const QByteArray &transfer);
    // Whether a frame is under way (the next transfer continues it).
    bool inFrame() const { return m_expected > 0; }
    // Forgets a frame under way; returns whether there was one.
    bool reset();

private:
    Step dropped(Step step, const QString &detail);

    const qsizetype m_packetSize;
    QByteArray m_buffer;
    qsizetype m_expected = 0;  // the whole frame's length while one is under way
};
