// The command side of an emulated printer: what it does with each valid frame, and its replies.
// Everything here runs with the printer's mutex held (called from bulkOut).

#include "emulator/EmulatedPrinter.h"

#include "emulator/SRecordImage.h"

#include <QCryptographicHash>

namespace {

// Upper bound on the version text left once the trailing zero padding is stripped; a longer text
// is refused as a bad payload.
constexpr qsizetype kMaxVersionPayloadText = 64;

// Zero-pads to eight decimal digits for the counter and media replies: 42 gives "00000042"; values
// above 99999999 come out longer than eight.
QString eightDigits(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
}

// 0xFFFF minus the byte sum: the 16-bit checksum the printer reports for its color tables.
QString tableChecksum(uint32_t byteSum)
{
    // Only the low 16 bits of the sum count: a byte sum of 0x12345 keeps 0x2345 and gives "DCBA",
    // while a sum of 0 gives "FFFF", which TBL_CL reports.
    return QStringLiteral("%1").arg(0xFFFFu - (byteSum & 0xFFFFu), 4, 16, QLatin1Char('0')).toUpper();
}

// The sum wraps modulo 2^32, which leaves the low 16 bits that tableChecksum uses unchanged.
uint32_t byteSum(const QByteArray &bytes)
{
    uint32_t sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    return sum;
}

bool isCommand(const ParsedFrame &frame, const char *text)
{
    // Compares the parsed command's text exactly; it is reached only after handleFrame has already
    // dereferenced frame.command for a frame without a parser violation.
    return qstrcmp(frame.command->text, text) == 0;
}

// A version payload: printable ASCII text followed by 0 to 3 zero bytes, 4-byte aligned as a whole.
std::optional<QString> versionFromPayload(const QByteArray &payload, QString *problem)
{
    // The size check comes before the padding check: a 6-byte payload is refused here, while
    // "v1.0" (4 bytes, no padding) passes.
    if (payload.isEmpty() || payload.size() % 4 != 0) {
        *problem = QStringLiteral("a version payload of %1 bytes, expected a non-empty multiple of 4").arg(payload.size());
        return std::nullopt;
    }
    QByteArray text = payload;
    int padding = 0;
    // At most three trailing zeros are stripped: "1.10" followed by four zeros (8 bytes) keeps one
    // zero, which the printable check below then refuses.
    while (text.endsWith('\0') && padding < 3) {
        text.chop(1);
        ++padding;
    }
    if (text.isEmpty() || text.size() > kMaxVersionPayloadText) {
        *problem = QStringLiteral("a version payload without a version text of 1 to %1 characters").arg(kMaxVersionPayloadText);
        return std::nullopt;
    }
    // Bytes of 0x80 and above fail one test or the other, whether char is signed or not.
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) {
            *problem = QStringLiteral("a version payload with a byte that is not printable text");
            return std::nullopt;
        }
    }
    // Latin-1 is exact here because only printable ASCII is left.
    return QString::fromLatin1(text);
}

} // namespace

bool EmulatedPrinter::isIdle() const
{
    // Idle means normal mode with a non-empty status made only of '0': "00000" is idle, while
    // "00001", an empty status and update mode are not.
    if (m_mode != Mode::Normal || m_normalStatus.isEmpty())
        return false;
    for (QChar c : m_normalStatus) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true;
}

QString EmulatedPrinter::currentStatus() const
{
    // In update mode the answer is fixed whatever setStatus set; m_normalStatus is kept untouched
    // for the return to normal mode.
    return m_mode == Mode::Update ? QStringLiteral("FU00001") : m_normalStatus;
}

void EmulatedPrinter::handleFrame(const ParsedFrame &frame, quint64 sequence, std::optional<RestartRequest> *restart)
{
    // Steps that are due take effect before this frame is judged, so a status step whose time has
    // passed governs the answer even if the timeline thread has not run yet.
    applyDueStepsLocked();
    FrameTraceEntry entry;
    entry.sequence = sequence;
    entry.commandText = frame.commandText;
    entry.payloadLength = frame.payload.size();
    entry.payloadSha1 = QString::fromLatin1(QCryptographicHash::hash(frame.payload, QCryptographicHash::Sha1).toHex());

    // handleWrite refuses frames through recordViolation without touching the local `violation`,
    // so the counter comparison below is what marks such frames invalid in the trace.
    const quint64 violationsBefore = m_violationsRecorded;
    std::optional<ViolationKind> violation;
    auto reject = [&](ViolationKind kind, const QString &detail) {
        violation = kind;
        recordViolation(sequence, kind, frame.commandText, detail);
    };

    // Only the first matching reason is recorded, in this order: restart pending, programming, a
    // model outside the family, then the parser's own verdict; a rejected frame is not acted upon.
    if (m_restartPending) {
        reject(ViolationKind::WhileRestarting, QStringLiteral("the printer is restarting and takes no commands"));
    } else if (m_programming) {
        reject(ViolationKind::WhileRestarting,
               QStringLiteral("the printer is programming its firmware image and takes no commands until it has restarted"));
    } else if (!emulatedModelInfo(m_setup.model).speaksFamilyProtocol) {
        reject(ViolationKind::ForeignDevice, QStringLiteral("this printer does not speak the family's protocol"));
    } else if (frame.violation) {
        reject(*frame.violation, frame.detail);
    } else {
        // Unlike the checks above, unread replies are dropped and recorded but the frame is still
        // acted upon; its trace entry is nevertheless marked invalid.
        if (!m_replies.empty()) {
            // The host lost the pairing of command and reply; the printer drops the stale answer.
            reject(ViolationKind::UnreadReply,
                   QStringLiteral("%1 reply transfers were still unread").arg(m_replies.size()));
            m_replies.clear();
        }
        if (frame.command->query)
            answerQuery(QLatin1String(frame.command->text));
        else
            handleWrite(frame, sequence, restart);
    }
    // Takes the kind from the most recent violation, which is the one handleWrite just recorded.
    if (!violation && m_violationsRecorded > violationsBefore)
        violation = m_violations.back().kind;
    entry.valid = !violation.has_value();
    if (violation)
        entry.violation = QLatin1String(violationKindName(*violation));
    recordTrace(entry);
}

void EmulatedPrinter::handleWrite(const ParsedFrame &frame, quint64 sequence, std::optional<RestartRequest> *restart)
{
    const QString command = frame.commandText;
    auto refuse = [&](ViolationKind kind, const QString &detail) { recordViolation(sequence, kind, command, detail); };
    const QByteArray &payload = frame.payload;

    // In update mode a refused image only records its error; the mode stays Update, so the host
    // can send another image.
    if (m_mode == Mode::Update) {
        if (!isCommand(frame, "FW_UPDFLASH_PROGRAM")) {
            refuse(ViolationKind::NotInThisMode, QStringLiteral("only FW_UPDFLASH_PROGRAM is accepted in firmware update mode"));
            return;
        }
        // The model's name is handed to the image check along with the payload.
        const SRecordImageCheck check = checkSRecordImage(payload, QLatin1String(emulatedModelInfo(m_setup.model).name));
        if (!check.accepted) {
            // The flash is left alone; the loader keeps waiting for a good image.
            m_lastImageError = check.error;
            refuse(ViolationKind::BadFirmwareImage, check.error);
            return;
        }
        // acceptImage may fill *restart, which handleFrame passes back to its caller.
        acceptImage(check.version, restart);
        return;
    }

    if (isCommand(frame, "FW_UPDFLASH_PROGRAM")) {
        refuse(ViolationKind::NotInThisMode, QStringLiteral("a firmware image outside firmware update mode"));
        return;
    }
    // These commands need the idle state defined by isIdle; the remaining writes are taken
    // whatever the status.
    const bool needsIdle = isCommand(frame, "FW_UPDFLASH_REWRITE") || isCommand(frame, "TBL_CL")
        || isCommand(frame, "TBL_WTVersion") || isCommand(frame, "TBL_WTCTRLD_UPDATE_CW") || isCommand(frame, "CNTRL START");
    if (needsIdle && !isIdle()) {
        // left(16) keeps a long status from flooding the violation detail.
        refuse(ViolationKind::NotIdle, QStringLiteral("the printer reports status %1, not idle").arg(m_normalStatus.left(16)));
        return;
    }

    if (isCommand(frame, "FW_UPDFLASH_REWRITE")) {
        *restart = beginRestart(Mode::Update);
    } else if (isCommand(frame, "TBL_CL")) {
        // TBL_CL leaves the checksum at "FFFF" (an empty sum), not at an empty string, and
        // requires a new version write before the next table.
        m_colorTables.clear();
        m_colorTableByteSum = 0;
        m_colorTableVersion.clear();
        m_colorTableChecksum = tableChecksum(0);
        m_tableVersionWritten = false;
    } else if (isCommand(frame, "TBL_WTVersion")) {
        QString problem;
        const auto version = versionFromPayload(payload, &problem);
        if (!version) {
            refuse(ViolationKind::BadPayload, problem);
            return;
        }
        // Each table needs its own preceding version write: the flag is cleared after each table,
        // so the sequence version, table, table has its second table refused.
        m_colorTableVersion = *version;
        m_tableVersionWritten = true;
    } else if (isCommand(frame, "TBL_WTCTRLD_UPDATE_CW")) {
        if (!m_tableVersionWritten) {
            refuse(ViolationKind::BadPayload, QStringLiteral("a color table without a version written before it"));
            return;
        }
        if (payload.isEmpty() || payload.size() % 4 != 0) {
            refuse(ViolationKind::BadPayload,
                   QStringLiteral("a color table of %1 bytes, expected a non-empty multiple of 4").arg(payload.size()));
            return;
        }
        // The running sum feeds MNT_RDCTRLD_CHKSUM, while each record keeps its own checksum:
        // tables summing to 0x100 and 0x200 give the records "FEFF" and "FDFF" and the overall
        // checksum "FCFF".
        const uint32_t sum = byteSum(payload);
        m_colorTableByteSum += sum;
        m_colorTableChecksum = tableChecksum(m_colorTableByteSum);
        m_colorTables.push_back(ColorTableRecord{m_colorTableVersion, payload.size(), tableChecksum(sum)});
        m_tableVersionWritten = false;
    } else if (isCommand(frame, "MNT_WTCOUNTER_CLR")) {
        // The payload 'C', 'A', CR, NUL clears counter A alone; the lifetime, P and matte counters
        // are never cleared here.
        const char letter = payload.at(1);
        if (payload.at(0) != 'C' || payload.at(2) != '\r' || payload.at(3) != '\0'
            || (letter != 'A' && letter != 'B' && letter != 'M')) {
            refuse(ViolationKind::BadPayload, QStringLiteral("counter clear payload %1, expected C, A/B/M, CR, NUL")
                                                  .arg(QString::fromLatin1(payload.toHex(' '))));
            return;
        }
        (letter == 'A' ? m_counterA : letter == 'B' ? m_counterB : m_counterM) = 0;
    } else if (isCommand(frame, "MNT_WTUSB_ISERI_SET")) {
        const char flag = payload.at(1);
        if (payload.at(0) != '0' || (flag != '0' && flag != '1') || payload.at(2) != '\r' || payload.at(3) != '\0') {
            refuse(ViolationKind::BadPayload, QStringLiteral("USB iSerial payload %1, expected 0, 0/1, CR, NUL")
                                                  .arg(QString::fromLatin1(payload.toHex(' '))));
            return;
        }
        m_iSerialSetting = flag == '1';  // reported at once, presented on USB from the next power-on
    } else if (isCommand(frame, "MNT_WTCOUNTERP_SET")) {
        bool ok = true;
        // Every byte must be a decimal digit, and toUInt reads the value in decimal: "00000150"
        // sets counter P to 150.
        for (char c : payload)
            ok = ok && c >= '0' && c <= '9';
        if (!ok) {
            refuse(ViolationKind::BadPayload, QStringLiteral("counter P value is not eight digits"));
            return;
        }
        m_counterP = payload.toUInt();
    } else if (isCommand(frame, "CNTRL START")) {
        // A print raises the print count, the lifetime counter and counters A, B and M, and counts
        // P and the remaining media down without going below zero; the matte counter stays the
        // same.
        ++m_prints;
        ++m_lifetime;
        ++m_counterA;
        ++m_counterB;
        ++m_counterM;
        if (m_counterP > 0)
            --m_counterP;
        if (m_mediaRemaining > 0)
            --m_mediaRemaining;
    }
    // Plane data, multicut, overcoat and cutter settings are taken as they come.
}

QByteArray EmulatedPrinter::replyBody(const QString &commandText) const
{
    // A body set with setReplyBody wins over everything below, including the fixed update-mode
    // status.
    const auto override = m_replyBodies.constFind(commandText);
    if (override != m_replyBodies.constEnd())
        return override.value();
    // An unknown query gets an empty body, so its reply is a bare CR with the header "00000001".
    QString body;
    if (commandText == QLatin1String("STATUS"))
        body = currentStatus();
    else if (commandText == QLatin1String("INFO  FVER"))
        body = m_firmwareVersion;
    else if (commandText == QLatin1String("INFO  SERIAL_NUMBER"))
        body = m_setup.serialNumber;
    else if (commandText == QLatin1String("INFO  MEDIA"))
        body = QStringLiteral("6x4");
    else if (commandText == QLatin1String("INFO  FREE_PBUFFER"))
        body = eightDigits(2);
    else if (commandText == QLatin1String("INFO  MQTY"))
        body = eightDigits(m_mediaRemaining);
    else if (commandText == QLatin1String("TBL_RDVersion"))
        body = m_setup.colorTableAnswer.value_or(m_colorTableVersion);
    else if (commandText == QLatin1String("MNT_RDCTRLD_CHKSUM"))
        body = m_colorTableChecksum;
    else if (commandText == QLatin1String("MNT_RDCOUNTER_LIFE"))
        body = QStringLiteral("CL") + eightDigits(m_lifetime);
    else if (commandText == QLatin1String("MNT_RDCOUNTER_A"))
        body = QStringLiteral("CA") + eightDigits(m_counterA);
    else if (commandText == QLatin1String("MNT_RDCOUNTER_B"))
        body = QStringLiteral("CB") + eightDigits(m_counterB);
    else if (commandText == QLatin1String("MNT_RDCOUNTER_M"))
        body = QStringLiteral("CM") + eightDigits(m_counterM);
    else if (commandText == QLatin1String("MNT_RDCOUNTER_P"))
        body = QStringLiteral("CP") + eightDigits(m_counterP);
    else if (commandText == QLatin1String("MNT_RDCOUNTER_MATTE"))
        body = QStringLiteral("MT") + eightDigits(m_matteCounter);
    else if (commandText == QLatin1String("MNT_RDUSB_ISERI_SET"))
        body = m_iSerialSetting ? QStringLiteral("01") : QStringLiteral("00");
    return body.toLatin1();
}

void EmulatedPrinter::answerQuery(const QString &commandText)
{
    // Parts set with setNextReplyParts come first and are used once; they leave pending mutations
    // and faults in place for the following queries.
    if (m_nextReplyParts) {
        const QList<QByteArray> parts = *m_nextReplyParts;
        m_nextReplyParts.reset();
        queueReply(parts);
        return;
    }
    const QByteArray body = replyBody(commandText) + '\r';
    // Each query uses up one mutation; the entry is erased once empty, so that later queries fall
    // through to the normal reply.
    if (auto mutations = m_replyMutations.find(commandText); mutations != m_replyMutations.end()) {
        const ReplyMutation mutation = std::move(mutations->front());
        mutations->pop_front();
        if (mutations->empty())
            m_replyMutations.erase(mutations);
        queueReply(mutation(body));
        return;
    }
    // The header counts the CR: the body "  1.10" plus CR is 7 bytes, which gives "00000007".
    const QByteArray header = QByteArray::number(body.size()).rightJustified(8, '0');
    if (m_replyFaults.empty()) {
        queueReply({header, body});
        return;
    }
    // A fault is used up only by a query that no parts or mutation has already answered.
    const ReplyFault fault = m_replyFaults.front();
    m_replyFaults.pop_front();
    switch (fault) {
    // Nothing is queued, so the host's header read finds no transfer.
    case ReplyFault::NoReply:
        break;
    case ReplyFault::HeaderOnly:
        queueReply({header});
        break;
    case ReplyFault::MalformedHeader:
        queueReply({QByteArrayLiteral("NOTDIGIT")});
        break;
    case ReplyFault::OversizedHeader:
        queueReply({QByteArrayLiteral("00004097")});
        break;
    case ReplyFault::NoCarriageReturn: {
        // The header is recomputed from the shortened body, so it stays consistent with the body
        // that is actually sent.
        const QByteArray bare = body.chopped(1);
        queueReply({QByteArray::number(bare.size()).rightJustified(8, '0'), bare});
        break;
    }
    case ReplyFault::ShortHeader:
        // right(4) keeps the last four digits: a 12345-byte body gets the header "2345".
        queueReply({QByteArray::number(body.size()).rightJustified(4, '0').right(4), body});
        break;
    }
}

void EmulatedPrinter::queueReply(const QList<QByteArray> &parts)
{
    // All parts of one reply share a single ready time, so with a reply delay the header and the
    // body become readable together.
    const auto readyAt = std::chrono::steady_clock::now() + m_replyDelay;
    for (const QByteArray &part : parts)
        m_replies.push_back(ReplyPart{part, readyAt});
}
