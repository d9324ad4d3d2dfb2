/*
 * Parses the text of a simulated bus's printer setup, either the comma-separated short form or a
 * JSON array, into one EmulatedPrinterSetup per printer. Each printer starts from
 * EmulatedPrinterSetup::defaults for its model and position. A PrinterReader then takes its keys
 * through set, which sends start keys to applyKey or applyTiming; once an at= or a JSON timeline
 * step has begun, set sends keys to setInStep so they land in the last timeline step. Both readers
 * stop at the first problem and return its message. parse then checks the printer count and runs
 * assignLocations, and only when no message arose are the setups moved into the result.
 */
#include "emulator/SimSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace {

// Limit for status, fw, serial, ctver, ctsum and ctanswer, all checked by the text lambda in
// applyKey.
constexpr int kMaxTextLength = 64;
constexpr int kMaxUsbSerialLength = 126;  // what fits in one string descriptor
constexpr int kMaxDeviceIdLength = 1024;
constexpr uint32_t kMaxCounter = 99999999;  // the counter replies carry eight digits
// 600000 ms is ten minutes, the largest restart_ms accepted.
constexpr qint64 kMaxRestartMs = 600000;
constexpr qint64 kMaxFlashMs = 600000;
// Also keeps the cast to uint32_t in applyKey lossless: 1000000000 is below 4294967295.
constexpr qint64 kMaxTransferRate = 1000000000;  // bytes per second; far beyond any USB link

// timing=realistic: each update stage visible for a few seconds in a demo.
constexpr uint32_t kRealisticTransferRate = 20000;
// Used by applyTiming only for those of rate, flash_ms and restart_ms that were not given on their
// own.
constexpr std::chrono::milliseconds kRealisticFlashTime{3000};
constexpr std::chrono::milliseconds kRealisticRestartTime{4000};

// The keys set accepts, besides at (short form only) and timeline (JSON form, read by
// readJsonForm). The list is also joined into the unknown-key message. "timing" is here, but set
// hands it to applyTiming, not applyKey.
const QStringList &knownKeys()
{
    static const QStringList keys{
        QStringLiteral("status"),   QStringLiteral("fw"),        QStringLiteral("serial"),
        QStringLiteral("lifetime"), QStringLiteral("ctver"),     QStringLiteral("ctsum"),
        QStringLiteral("iserial"),  QStringLiteral("usbserial"), QStringLiteral("deviceid"),
        QStringLiteral("location"), QStringLiteral("busy"),      QStringLiteral("subclass"),
        QStringLiteral("restart_ms"), QStringLiteral("mode"),     QStringLiteral("rate"),
        QStringLiteral("flash_ms"), QStringLiteral("timing"),    QStringLiteral("ctanswer")};
    return keys;
}

// The keys that may follow an at= (the rest are how the printer is made, not what it does later).
const QStringList &timelineKeys()
{
    static const QStringList keys{QStringLiteral("status"), QStringLiteral("lifetime"), QStringLiteral("busy")};
    return keys;
}

// Outside text shown in a message: bounded and without control characters.
QString quoted(const QString &text)
{
    // A 50-character text shows its first 40 characters, then "...". Control characters become '?'
    // so a message stays on one line.
    QString shown = text.left(40);
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    }
    if (text.size() > 40)
        shown += QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Accepts 0x20 to 0x7E inclusive. An empty text passes, so callers check emptiness themselves.
bool isPrintableAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Unlike isPrintableAscii, non-ASCII letters pass here. Used for usbserial and deviceid.
bool hasControlCharacters(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Digits only: no sign, space or hex. "007" gives 7. The 10-digit cap keeps value at most
// 9999999999, so the loop cannot overflow qint64 before the comparison with max. Empty text is
// refused.
std::optional<qint64> parseDecimal(const QString &text, qint64 max)
{
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// SECONDS of at=: a decimal number with at most 3 decimals, from 0 to kMaxTimelineSeconds ("3", "0.3", ".5").
std::optional<std::chrono::milliseconds> parseSeconds(const QString &text)
{
    // Traces: "2.125" gives whole "2" and fraction "125", so 2125 ms. ".5" gives whole "" and
    // fraction "5", padded to "500", so 500 ms. "3." has an empty fraction and is refused. "1.2.3"
    // has fraction "2.3", whose '.' is refused by the digit loop.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    if (dot >= 0 && (fraction.isEmpty() || fraction.size() > 3))
        return std::nullopt;
    qint64 seconds = 0;
    // The whole part is parsed when it is non-empty or when there is no dot at all, so an empty
    // text is refused while ".5" counts as 0 seconds.
    if (!whole.isEmpty() || dot < 0) {
        const auto number = parseDecimal(whole, SimSetup::kMaxTimelineSeconds);
        if (!number)
            return std::nullopt;
        seconds = *number;
    }
    qint64 milliseconds = 0;
    // Pads the fraction on the right to three digits, so "3" means 300 ms and not 3 ms.
    for (int i = 0; i < 3; ++i) {
        const QChar c = i < fraction.size() ? fraction.at(i) : QLatin1Char('0');
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        milliseconds = milliseconds * 10 + (c.unicode() - '0');
    }
    // Needed besides the whole-part limit: "86400.5" passes that check but totals 86400500 ms,
    // above 86400000.
    const qint64 total = seconds * 1000 + milliseconds;
    if (total > qint64(SimSetup::kMaxTimelineSeconds) * 1000)
        return std::nullopt;
    return std::chrono::milliseconds(total);
}

// "3", "0.3", "2.125": how a time of the timeline is shown in a message.
QString secondsText(std::chrono::milliseconds time)
{
    // The inverse of parseSeconds: 3000 gives "3", 300 gives "300", trimmed to "3", so "0.3", and
    // 2125 gives "2.125".
    const qint64 ms = time.count();
    if (ms % 1000 == 0)
        return QString::number(ms / 1000);
    QString fraction = QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QString::number(ms / 1000) + QLatin1Char('.') + fraction;
}

QString secondsProblem()
{
    return QStringLiteral("expected seconds after the printer's arrival, a decimal number from 0 to %1 with at most 3 decimals")
        .arg(SimSetup::kMaxTimelineSeconds);
}

// Only exactly "1" or "0". JSON booleans arrive as these through jsonValueText.
std::optional<bool> parseFlag(const QString &text)
{
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Applies one key; returns an empty text on success, else what is wrong with the value.
QString applyKey(EmulatedPrinterSetup &setup, const QString &key, const QString &value)
{
    // Assigns only on success, so a refused value leaves the field as it was.
    auto text = [&](QString *field, bool mayBeEmpty) -> QString {
        if (!isPrintableAscii(value) || value.size() > kMaxTextLength || (!mayBeEmpty && value.isEmpty())) {
            return QStringLiteral("expected %1printable ASCII text of at most %2 characters")
                .arg(mayBeEmpty ? QString() : QStringLiteral("non-empty "))
                .arg(kMaxTextLength);
        }
        *field = value;
        return {};
    };

    if (key == QLatin1String("status"))
        return text(&setup.status, false);
    if (key == QLatin1String("fw"))
        return text(&setup.firmwareVersion, true);
    if (key == QLatin1String("serial"))
        return text(&setup.serialNumber, true);
    if (key == QLatin1String("ctver"))
        return text(&setup.colorTableVersion, true);
    if (key == QLatin1String("ctsum"))
        return text(&setup.colorTableChecksum, true);
    // Goes through a local so that colorTableAnswer becomes engaged only for a good value. An
    // empty ctanswer still engages it with an empty text, which differs from not giving it.
    if (key == QLatin1String("ctanswer")) {
        QString answer;
        const QString problem = text(&answer, true);
        if (problem.isEmpty())
            setup.colorTableAnswer = answer;
        return problem;
    }
    if (key == QLatin1String("lifetime")) {
        const auto number = parseDecimal(value, kMaxCounter);
        if (!number)
            return QStringLiteral("expected a decimal number up to %1").arg(kMaxCounter);
        setup.lifetimeCounter = static_cast<uint32_t>(*number);
        return {};
    }
    // One branch for both flags; the conditional picks which member receives the parsed value.
    if (key == QLatin1String("iserial") || key == QLatin1String("busy")) {
        const auto flag = parseFlag(value);
        if (!flag)
            return QStringLiteral("expected 0 or 1");
        (key == QLatin1String("busy") ? setup.busy : setup.usbISerial) = *flag;
        return {};
    }
    if (key == QLatin1String("usbserial")) {
        // 1 to 126 characters; non-ASCII is allowed.
        if (value.isEmpty() || value.size() > kMaxUsbSerialLength || hasControlCharacters(value))
            return QStringLiteral("expected 1 to %1 characters without control characters").arg(kMaxUsbSerialLength);
        setup.usbSerial = value;
        return {};
    }
    if (key == QLatin1String("deviceid")) {
        // Only the exact lowercase "none" resets the ID. Any other text, even an empty one,
        // becomes a present device ID. The length limit counts UTF-16 units, so the UTF-8 bytes
        // stored may be more than 1024.
        if (value == QLatin1String("none")) {
            setup.deviceId.reset();
            return {};
        }
        if (value.size() > kMaxDeviceIdLength || hasControlCharacters(value))
            return QStringLiteral("expected \"none\" or at most %1 characters without control characters")
                .arg(kMaxDeviceIdLength);
        setup.deviceId = value.toUtf8();
        return {};
    }
    if (key == QLatin1String("location")) {
        // "0x14100000" and "14100000" both give 0x14100000. More than 8 digits, zero, or a leading
        // '+' (which the conversion alone would not refuse) are all rejected.
        QString digits = value;
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits = digits.mid(2);
        bool ok = false;
        const uint location = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8 || location == 0 || digits.startsWith(QLatin1Char('+')))
            return QStringLiteral("expected a non-zero hexadecimal location of at most 8 digits");
        setup.locationId = location;
        return {};
    }
    // The range 0..255 makes the cast to uint8_t lossless.
    if (key == QLatin1String("subclass")) {
        const auto number = parseDecimal(value, 255);
        if (!number)
            return QStringLiteral("expected a decimal number from 0 to 255");
        setup.interfaceSubClass = static_cast<uint8_t>(*number);
        return {};
    }
    if (key == QLatin1String("restart_ms")) {
        const auto number = parseDecimal(value, kMaxRestartMs);
        if (!number)
            return QStringLiteral("expected a decimal number of milliseconds up to %1").arg(kMaxRestartMs);
        setup.restartTime = std::chrono::milliseconds(*number);
        return {};
    }
    if (key == QLatin1String("flash_ms")) {
        const auto number = parseDecimal(value, kMaxFlashMs);
        if (!number)
            return QStringLiteral("expected a decimal number of milliseconds up to %1").arg(kMaxFlashMs);
        setup.flashTime = std::chrono::milliseconds(*number);
        return {};
    }
    if (key == QLatin1String("rate")) {
        const auto number = parseDecimal(value, kMaxTransferRate);
        if (!number)
            return QStringLiteral("expected bytes per second as a decimal number up to %1 (0: no pacing)")
                .arg(kMaxTransferRate);
        setup.transferRate = static_cast<uint32_t>(*number);
        return {};
    }
    // Case-insensitive: "UPDATE" also starts the printer in update mode.
    if (key == QLatin1String("mode")) {
        if (value.compare(QLatin1String("update"), Qt::CaseInsensitive) == 0)
            setup.startsInUpdateMode = true;
        else if (value.compare(QLatin1String("normal"), Qt::CaseInsensitive) == 0)
            setup.startsInUpdateMode = false;
        else
            return QStringLiteral("expected \"normal\" or \"update\"");
        return {};
    }
    return QStringLiteral("unknown key");  // not reached: keys are checked before
}

// One printer being read, with what is needed to name it in a message.
struct PrinterReader {
    // The 0-based position in the setup. Messages show it plus one, and defaults and
    // assignLocations use it as the slot.
    int index = 0;
    EmulatedPrinterSetup setup;
    // Set only after a location key is accepted. assignLocations reserves such locations before
    // handing out any defaults.
    bool explicitLocation = false;
    // Lowercased start keys already given. Used to refuse duplicates and to let rate, flash_ms and
    // restart_ms win over timing.
    QSet<QString> keysSeen;
    bool jsonForm = false;          // names the timeline's parts as the JSON form writes them
    QSet<QString> stepKeysSeen;     // of the step being read (the last of setup.timeline)

    // For example "printer 2 (QX30)".
    QString name() const
    {
        return QStringLiteral("printer %1 (%2)").arg(index + 1).arg(QLatin1String(emulatedModelInfo(setup.model).name));
    }

    // Requires a non-empty timeline. The JSON form numbers the step by the timeline's size, which
    // is the 1-based position of the step being read.
    QString stepName() const
    {
        const auto &step = setup.timeline.back();
        return jsonForm ? QStringLiteral("timeline step %1 (at %2)").arg(setup.timeline.size()).arg(secondsText(step.at))
                        : QStringLiteral("at=%1").arg(secondsText(step.at));
    }

    // An at= (or a JSON timeline step) begins: the keys after it change the printer at that time.
    QString beginStep(const QString &value)
    {
        // Closes the previous step first, so an at= with nothing after it is reported before the
        // new time is even parsed.
        if (const QString unfinished = endStep(); !unfinished.isEmpty())
            return unfinished;
        const auto at = parseSeconds(value);
        if (!at)
            return name() + QStringLiteral(": bad value %1 for at: %2").arg(quoted(value), secondsProblem());
        return beginStep(*at);
    }

    QString beginStep(std::chrono::milliseconds at)
    {
        // Equal times are allowed: "at=3:status=01200:at=3:busy=1" gives two steps at 3000 ms.
        if (!setup.timeline.empty() && at < setup.timeline.back().at) {
            return name() + QStringLiteral(": at=%1 comes before the at=%2 given earlier (each at must be at or after the one before)")
                                .arg(secondsText(at), secondsText(setup.timeline.back().at));
        }
        if (setup.timeline.size() >= size_t(SimSetup::kMaxTimelineSteps))
            return name() + QStringLiteral(": more than %1 timeline steps").arg(SimSetup::kMaxTimelineSteps);
        EmulatedPrinterStep step;
        step.at = at;
        setup.timeline.push_back(step);
        // Starts a fresh duplicate check, so each step may set status, lifetime and busy once.
        stepKeysSeen.clear();
        return {};
    }

    // The step being read is complete: it must change something.
    QString endStep() const
    {
        // Empty when there is no timeline or the last step set a key. Readers call it before each
        // new step and after each printer or JSON step.
        if (setup.timeline.empty() || !stepKeysSeen.isEmpty())
            return {};
        return name() + QStringLiteral(": %1 changes nothing (give status, lifetime or busy %2)")
                            .arg(stepName(), jsonForm ? QStringLiteral("in it") : QStringLiteral("after it"));
    }

    QString setInStep(const QString &key, const QString &value)
    {
        // Any other known key, such as fw, is refused once a step has begun. Start keys must come
        // before the first at=.
        if (!timelineKeys().contains(key)) {
            return name() + QStringLiteral(": %1 %2 (only status, lifetime and busy change over time)")
                                .arg(key, jsonForm ? QStringLiteral("cannot be in a timeline step")
                                                   : QStringLiteral("cannot follow at="));
        }
        if (stepKeysSeen.contains(key))
            return name() + QStringLiteral(": key %1 given twice in %2").arg(key, stepName());
        stepKeysSeen.insert(key);
        // Checked as at the start, on a scratch setup, so a value means the same before and after at=.
        EmulatedPrinterSetup scratch;
        const QString problem = applyKey(scratch, key, value);
        if (!problem.isEmpty())
            return name() + QStringLiteral(": bad value %1 for %2 in %3: %4").arg(quoted(value), key, stepName(), problem);
        EmulatedPrinterStep &step = setup.timeline.back();
        if (key == QLatin1String("status"))
            step.status = scratch.status;
        else if (key == QLatin1String("lifetime"))
            step.lifetimeCounter = scratch.lifetimeCounter;
        else
            step.busy = scratch.busy;
        return {};
    }

    QString set(const QString &rawKey, const QString &value)
    {
        // Keys are case-insensitive in both forms: "FW" is fw.
        const QString key = rawKey.toLower();
        // Only the short form reaches here with at. readJsonForm refuses a bare "at" and starts
        // steps itself through beginStep(milliseconds).
        if (!jsonForm && key == QLatin1String("at"))
            return beginStep(value);
        if (!knownKeys().contains(key)) {
            return name() + QStringLiteral(": unknown key %1 (expected one of %2)")
                                .arg(quoted(rawKey), knownKeys().join(QStringLiteral(", ")) + (jsonForm ? QStringLiteral(", timeline") : QStringLiteral(", at")));
        }
        // Once any step exists, every later key belongs to the last step; this is what makes "at="
        // divide the keys.
        if (!setup.timeline.empty())
            return setInStep(key, value);
        // Checked only for start keys; steps have their own check in setInStep.
        if (keysSeen.contains(key))
            return name() + QStringLiteral(": key %1 given twice").arg(key);
        keysSeen.insert(key);
        // timing is not known to applyKey, so it is applied here with access to keysSeen.
        const QString problem = key == QLatin1String("timing") ? applyTiming(value) : applyKey(setup, key, value);
        if (!problem.isEmpty())
            return name() + QStringLiteral(": bad value %1 for %2: %3").arg(quoted(value), key, problem);
        // Marked only after the value was accepted, so a refused location never reserves anything.
        if (key == QLatin1String("location"))
            explicitLocation = true;
        return {};
    }

    // A timing preset sets rate, flash_ms and restart_ms, except those given on their own (before or
    // after it), which win.
    QString applyTiming(const QString &value)
    {
        // Default-constructed, it holds the fast values: rate 0, flash 0 ms, restart 250 ms.
        // "rate=500:timing=realistic" gives rate 500, flash 3000 and restart 4000. With
        // "timing=realistic:rate=500", the later rate key overwrites the preset through applyKey.
        EmulatedPrinterSetup preset;  // the fast defaults
        if (value.compare(QLatin1String("realistic"), Qt::CaseInsensitive) == 0) {
            preset.transferRate = kRealisticTransferRate;
            preset.flashTime = kRealisticFlashTime;
            preset.restartTime = kRealisticRestartTime;
        } else if (value.compare(QLatin1String("fast"), Qt::CaseInsensitive) != 0) {
            return QStringLiteral("expected \"fast\" or \"realistic\"");
        }
        if (!keysSeen.contains(QStringLiteral("rate")))
            setup.transferRate = preset.transferRate;
        if (!keysSeen.contains(QStringLiteral("flash_ms")))
            setup.flashTime = preset.flashTime;
        if (!keysSeen.contains(QStringLiteral("restart_ms")))
            setup.restartTime = preset.restartTime;
        return {};
    }
};

// The model name is quoted because it comes from the setup text.
QString modelError(int index, const QString &name)
{
    return QStringLiteral("printer %1: unknown model %2 (expected %3)")
        .arg(index + 1)
        .arg(quoted(name), emulatedModelNames());
}

// Splits on ',' and ':' with no escaping, so values cannot contain either; the error text points
// to the JSON form. "QX30,,QX10" fails at printer 2 with no model given.
QString readShortForm(const QString &text, std::vector<PrinterReader> *readers)
{
    const QStringList entries = text.split(QLatin1Char(','));
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList parts = entries.at(i).split(QLatin1Char(':'));
        const QString modelName = parts.first().trimmed();
        if (modelName.isEmpty())
            return QStringLiteral("printer %1: no model given (expected %2)").arg(i + 1).arg(emulatedModelNames());
        const auto model = emulatedModelFromName(modelName);
        if (!model)
            return modelError(i, modelName);
        // Fields in declaration order: index, defaults, no explicit location, no keys seen, short
        // form, no step keys.
        PrinterReader reader{i, EmulatedPrinterSetup::defaults(*model, i), false, {}, false, {}};
        for (int p = 1; p < parts.size(); ++p) {
            const QString part = parts.at(p);
            const qsizetype equals = part.indexOf(QLatin1Char('='));
            // equals is -1 for "fw" (no '=') and 0 for "=x" (no key); both are refused.
            if (equals <= 0) {
                return reader.name() + QStringLiteral(": %1 is not key=value (a value with ':' or ',' needs the JSON form)")
                                           .arg(quoted(part));
            }
            const QString problem = reader.set(part.left(equals).trimmed(), part.mid(equals + 1).trimmed());
            if (!problem.isEmpty())
                return problem;
        }
        // The last at= of a printer must also change something.
        if (const QString unfinished = reader.endStep(); !unfinished.isEmpty())
            return unfinished;
        readers->push_back(std::move(reader));
    }
    return {};
}

// Strings pass unchanged and untrimmed. Booleans become "1" or "0". Whole numbers from 0 to
// 4294967295 become decimal text, so 3.5 or -1 are refused here. The key's own parser then applies
// its range, e.g. 300 for subclass fails in applyKey. Null, arrays and objects are refused.
std::optional<QString> jsonValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number < 0 || number > 4294967295.0 || std::floor(number) != number)
            return std::nullopt;
        return QString::number(static_cast<qint64>(number));
    }
    return std::nullopt;
}

// "timeline": [{"at": 3, "status": "01200"}, …]: one object per at=, read as the short form's keys after it.
QString readJsonTimeline(const QJsonValue &timeline, PrinterReader &reader)
{
    // A non-empty timeline here means another "timeline" key, differing only in case, already
    // added steps.
    if (!reader.setup.timeline.empty())
        return reader.name() + QStringLiteral(": \"timeline\" given twice");
    if (!timeline.isArray()) {
        return reader.name() + QStringLiteral(": \"timeline\" must be an array of steps, "
                                              "e.g. [{\"at\": 3, \"status\": \"01200\"}]");
    }
    const QJsonArray steps = timeline.toArray();
    for (int s = 0; s < steps.size(); ++s) {
        if (!steps.at(s).isObject())
            return reader.name() + QStringLiteral(": timeline step %1 must be a JSON object").arg(s + 1);
        const QJsonObject step = steps.at(s).toObject();
        QJsonValue at;
        // "at" is matched case-insensitively. If several spellings appear, the last one found
        // wins.
        for (auto it = step.begin(); it != step.end(); ++it) {
            if (it.key().compare(QLatin1String("at"), Qt::CaseInsensitive) == 0)
                at = it.value();
        }
        QString problem;
        // 2.125 gives 2125 ms. 0.0005 would be 0.5 ms and is refused. The 1e-6 tolerance absorbs
        // rounding error in the multiplication by 1000.
        if (at.isDouble()) {
            // A JSON number: whole milliseconds at most, like the short form's three decimals.
            const double seconds = at.toDouble();
            const double milliseconds = seconds * 1000.0;
            if (!std::isfinite(seconds) || seconds < 0 || seconds > SimSetup::kMaxTimelineSeconds
                || std::fabs(milliseconds - std::round(milliseconds)) > 1e-6) {
                problem = reader.name() + QStringLiteral(": bad value %1 for at in timeline step %2: %3")
                                              .arg(QString::number(seconds)).arg(s + 1).arg(secondsProblem());
            } else {
                problem = reader.beginStep(std::chrono::milliseconds(static_cast<qint64>(std::llround(milliseconds))));
            }
        } else if (at.isString()) {
            // A text time is trimmed and then read exactly like the short form's at=.
            const auto seconds = parseSeconds(at.toString().trimmed());
            problem = seconds ? reader.beginStep(*seconds)
                              : reader.name() + QStringLiteral(": bad value %1 for at in timeline step %2: %3")
                                                    .arg(quoted(at.toString())).arg(s + 1).arg(secondsProblem());
        } else {
            problem = reader.name() + QStringLiteral(": timeline step %1 needs \"at\", the seconds after the printer's arrival")
                                          .arg(s + 1);
        }
        if (!problem.isEmpty())
            return problem;
        // beginStep has already pushed the step, so set routes these keys to setInStep. A nested
        // "timeline" key is reported as unknown.
        for (auto it = step.begin(); it != step.end(); ++it) {
            if (it.key().compare(QLatin1String("at"), Qt::CaseInsensitive) == 0)
                continue;
            const auto value = jsonValueText(it.value());
            if (!value) {
                return reader.name() + QStringLiteral(": the value of %1 in timeline step %2 must be a text, a whole number or a boolean")
                                           .arg(quoted(it.key()))
                                           .arg(s + 1);
            }
            if (const QString bad = reader.set(it.key(), *value); !bad.isEmpty())
                return bad;
        }
        // A step holding only "at" is refused here.
        if (const QString unfinished = reader.endStep(); !unfinished.isEmpty())
            return unfinished;
    }
    return {};
}

QString readJsonForm(const QString &text, std::vector<PrinterReader> *readers)
{
    QJsonParseError parseError;
    // A top-level object or number parses as JSON but is refused just below.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
    if (!document.isArray())
        return QStringLiteral("the JSON form must be an array of printer objects");
    const QJsonArray array = document.array();
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            return QStringLiteral("printer %1: expected a JSON object").arg(i + 1);
        const QJsonObject object = array.at(i).toObject();
        // "model" is matched case-sensitively. "Model" would reach set and be reported as an
        // unknown key.
        const QJsonValue modelValue = object.value(QLatin1String("model"));
        if (!modelValue.isString())
            return QStringLiteral("printer %1: \"model\" must be given as a text (%2)").arg(i + 1).arg(emulatedModelNames());
        const auto model = emulatedModelFromName(modelValue.toString().trimmed());
        if (!model)
            return modelError(i, modelValue.toString());
        PrinterReader reader{i, EmulatedPrinterSetup::defaults(*model, i), false, {}, true, {}};
        // First pass: the start keys. If the timeline were read first, set would send every later
        // start key into its last step.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == QLatin1String("model"))
                continue;
            // The timeline comes after every other key, whatever the order of the object.
            if (it.key().compare(QLatin1String("timeline"), Qt::CaseInsensitive) == 0)
                continue;
            if (it.key().compare(QLatin1String("at"), Qt::CaseInsensitive) == 0)
                return reader.name() + QStringLiteral(": \"at\" belongs in a step of \"timeline\" in the JSON form, "
                                                      "e.g. \"timeline\": [{\"at\": 3, \"status\": \"01200\"}]");
            const auto value = jsonValueText(it.value());
            if (!value) {
                return reader.name() + QStringLiteral(": the value of %1 must be a text, a whole number or a boolean")
                                           .arg(quoted(it.key()));
            }
            const QString problem = reader.set(it.key(), *value);
            if (!problem.isEmpty())
                return problem;
        }
        // Second pass: only the timeline keys, now that the start values are all in.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key().compare(QLatin1String("timeline"), Qt::CaseInsensitive) != 0)
                continue;
            if (const QString problem = readJsonTimeline(it.value(), reader); !problem.isEmpty())
                return problem;
        }
        readers->push_back(std::move(reader));
    }
    return {};
}

// Printers without an explicit location get the default one of their position, or the next free one.
QString assignLocations(std::vector<PrinterReader> &readers)
{
    // Two passes: explicit locations are all reserved first, so a default never takes one. Two
    // explicit equal locations are an error, shown in hex without 0x.
    QSet<uint32_t> used;
    for (const auto &reader : readers) {
        if (!reader.explicitLocation)
            continue;
        if (used.contains(reader.setup.locationId)) {
            return reader.name() + QStringLiteral(": location %1 is already taken by another printer")
                                       .arg(reader.setup.locationId, 0, 16);
        }
        used.insert(reader.setup.locationId);
    }
    for (auto &reader : readers) {
        if (reader.explicitLocation)
            continue;
        // Starts at the printer's own slot. If printer 2 explicitly took 0x14100000, printer 1
        // (index 0) moves on to slot 1, 0x14200000.
        int slot = reader.index;
        while (used.contains(EmulatedPrinterSetup::defaultLocation(slot)))
            ++slot;
        reader.setup.locationId = EmulatedPrinterSetup::defaultLocation(slot);
        used.insert(reader.setup.locationId);
    }
    return {};
}

} // namespace

uint32_t EmulatedPrinterSetup::defaultLocation(int index)
{
    // Index 0 gives 0x14100000, index 1 gives 0x14200000, and each further slot adds 0x00100000.
    return 0x14100000u + static_cast<uint32_t>(index) * 0x00100000u;
}

EmulatedPrinterSetup EmulatedPrinterSetup::defaults(EmulatedModel model, int index)
{
    // For a QX30 at index 1: fw "QX30_0100", serial "QX30-000002", lifetime 2000, and usbSerial
    // "QX30" plus "00000002". A model name's '-' is dropped from usbSerial only, so QX-TM1 gives
    // "QXTM1" and eight digits.
    const EmulatedModelInfo &info = emulatedModelInfo(model);
    const QString modelName = QLatin1String(info.name);
    EmulatedPrinterSetup setup;
    setup.model = model;
    setup.status = QStringLiteral("00000");
    setup.firmwareVersion = modelName + QStringLiteral("_0100");
    setup.serialNumber = QStringLiteral("%1-%2").arg(modelName).arg(index + 1, 6, 10, QLatin1Char('0'));
    setup.lifetimeCounter = 1000u * static_cast<uint32_t>(index + 1);
    setup.colorTableVersion = modelName + QStringLiteral("_600_0100.CWD");
    setup.colorTableChecksum = QStringLiteral("5A3C");
    setup.usbISerial = false;
    setup.usbSerial = QStringLiteral("%1%2").arg(QString(modelName).remove(QLatin1Char('-'))).arg(index + 1, 8, 10, QLatin1Char('0'));
    // %1 and %2 are used twice, so DES repeats the manufacturer and product.
    setup.deviceId = QStringLiteral("MFG:%1;MDL:%2;CMD:%3;CLS:PRINTER;DES:%1 %2;")
                         .arg(QLatin1String(info.manufacturer), QLatin1String(info.product), QLatin1String(info.commandSet))
                         .toUtf8();
    setup.locationId = defaultLocation(index);
    return setup;
}

SimSetup SimSetup::parse(const QString &text)
{
    SimSetup result;
    const QString trimmed = text.trimmed();
    // A text of only spaces counts as empty too; the message shows kDefaultText as an example.
    if (trimmed.isEmpty()) {
        result.m_error = QStringLiteral("the printer setup is empty (expected e.g. %1)").arg(QLatin1String(kDefaultText));
        return result;
    }
    std::vector<PrinterReader> readers;
    // A leading '[' after trimming picks the JSON form; anything else is read as the short form.
    QString error = trimmed.startsWith(QLatin1Char('[')) ? readJsonForm(trimmed, &readers) : readShortForm(trimmed, &readers);
    // Counted after every printer was read, so a bad key in any printer is reported before a
    // too-many error.
    if (error.isEmpty() && readers.size() > static_cast<size_t>(kMaxPrinters))
        error = QStringLiteral("%1 printers given; at most %2 are supported").arg(readers.size()).arg(kMaxPrinters);
    if (error.isEmpty())
        error = assignLocations(readers);
    if (!error.isEmpty()) {
        result.m_error = error;
        return result;
    }
    // Setups are moved out only on success: a failed parse has an error and no printers.
    for (auto &reader : readers)
        result.m_printers.push_back(std::move(reader.setup));
    return result;
}
