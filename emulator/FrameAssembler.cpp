/*
 * Puts a frame back together when its header announces more bytes than the first transfer carries,
 * by buffering transfers until the announced total is reached. A transfer that stops short of that
 * total on a short packet drops the frame as truncated.
 */
#include "emulator/FrameAssembler.h"

FrameAssembler::Step FrameAssembler::dropped(Step step, const QString &detail)
{
    step.violation = ViolationKind::TruncatedPayload;
    // Copies the command field (bytes 2 to 23) as text before reset() clears the buffer, so the
    // violation list can name the dropped frame.
    step.commandText = m_buffer.isEmpty() ? QString() : QString::fromLatin1(m_buffer.mid(2, 22)).trimmed();
    step.detail = detail;
    reset();
    return step;
}

FrameAssembler::Step FrameAssembler::add(const QByteArray &transfer)
{
    Step step;
    if (!inFrame()) {
        step.startsFrame = true;
        const std::optional<qsizetype> declared = declaredFrameLength(transfer);
        // Eight spaces in the length field also give nullopt, so a frame with no payload is never
        // buffered. Example: a 64-byte transfer announcing "00000100" declares 132 bytes, so it
        // waits for more.
        if (!declared || *declared <= transfer.size()) {
            step.frame = transfer;
            return step;
        }
        m_buffer = transfer;
        m_expected = *declared;
        // With 512-byte packets, a first transfer of 300 bytes has ended its USB transfer on a
        // short packet.
        if (transfer.size() % m_packetSize != 0) {
            return dropped(step, QStringLiteral("the first %1 of %2 bytes of a frame end in a short packet, which ends "
                                                "the transfer before the frame")
                                     .arg(transfer.size())
                                     .arg(*declared));
        }
        return step;
    }
    m_buffer += transfer;
    // Surplus bytes in the last transfer stay in the frame for the parser to report as trailing.
    if (m_buffer.size() >= m_expected) {
        step.frame = m_buffer;
        reset();
        return step;
    }
    if (transfer.size() % m_packetSize != 0) {
        return dropped(step, QStringLiteral("a transfer of %1 bytes in the middle of a frame ends in a short packet "
                                            "(%2 of %3 bytes arrived)")
                                 .arg(transfer.size())
                                 .arg(m_buffer.size())
                                 .arg(m_expected));
    }
    return step;
}

bool FrameAssembler::reset()
{
    const bool had = inFrame();
    m_buffer.clear();
    m_expected = 0;
    return had;
}
