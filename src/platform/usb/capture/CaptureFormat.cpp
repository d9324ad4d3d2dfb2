/*
 * Reads and writes captures as lines of JSON: a header object on the first non-empty line, then
 * one object per event. Writing turns the header and events into compact one-line objects through
 * captureHeaderToJson and captureEventToJson. Reading goes the other way: parseCapture applies
 * headerFromJson to the first object and eventFromJson to each later one, both built on
 * LineReader. Every read is bounded: file size, line length, event count, string lengths, array
 * sizes and numeric ranges. The first failure becomes a message prefixed with its line number, and
 * readCaptureFile also adds the path. writeCaptureFile replaces the file only once every line is
 * written within the same size bound.
 */
#include "platform/usb/capture/CaptureFormat.h"

#include "base/FileReplacement.h"
#include "diagnostics/RegularFile.h"
#include "platform/usb/IOReturnNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Lowercase hex with no separators, two digits per byte: the form bytes() reads back.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString hexNumber(uint32_t value, int digits)
{
    // Zero-padded to the given width, in lowercase: hexNumber(0x5, 2) gives "05".
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

// Reading: every accessor fails with a message that names the key; the caller adds the line.
class LineReader {
public:
    // Holds a reference to the object, not a copy, so the object must outlive the reader.
    explicit LineReader(const QJsonObject &object) : m_object(object) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    // Only the first failure is kept. Later accessors still run and return fallbacks, so a caller
    // may read several keys and check ok() once.
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    // Tests presence only: optional keys are read just when present, and a present key with a
    // wrong type still fails in the accessor.
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

    // A missing key yields an undefined value and so fails as "not a string". Overlong text fails
    // but is still returned.
    QString string(const char *key, qsizetype maxLength = 256)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
            return QString();
        }
        const QString text = value.toString();
        if (text.size() > maxLength)
            fail(QStringLiteral("\"%1\" is longer than %2 characters").arg(QLatin1String(key)).arg(maxLength));
        return text;
    }

    double number(const char *key, double low, double high)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isDouble()) {
            fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
            // On any failure the low bound is returned, so the value stays in range even when the
            // caller ignores the failure.
            return low;
        }
        const double number = value.toDouble();
        if (!std::isfinite(number) || number < low || number > high) {
            fail(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
            return low;
        }
        return number;
    }

    // Built on number() with the range 0 to high, so a negative or too-large value fails there and
    // yields 0. A value of 2.5 passes the range, fails the whole-number check, and comes back
    // truncated to 2.
    uint32_t integer(const char *key, uint32_t high)
    {
        const double value = number(key, 0, high);
        if (value != std::floor(value))
            fail(QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
        return static_cast<uint32_t>(value);
    }

    // A number written as hex digits ("4b58").
    uint32_t hexValue(const char *key, int maxDigits)
    {
        // The digit limit doubles as the string's length limit, so a key read with 2 allows at
        // most two characters; an empty string fails through the isEmpty check.
        const QString text = string(key, maxDigits);
        bool ok = false;
        const uint32_t value = text.toUInt(&ok, 16);
        if (!ok || text.isEmpty())
            fail(QStringLiteral("\"%1\" must be hex digits").arg(QLatin1String(key)));
        return value;
    }

    // Length is checked before the digits: a maxBytes of 8 allows at most 16 characters. An odd
    // count fails, and every character must pass the digit test before decoding.
    QByteArray bytes(const char *key, qsizetype maxBytes)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\" must be a string of hex digits").arg(QLatin1String(key)));
            return QByteArray();
        }
        const QString text = value.toString();
        if (text.size() > maxBytes * 2) {
            fail(QStringLiteral("\"%1\" holds more than %2 bytes").arg(QLatin1String(key)).arg(maxBytes));
            return QByteArray();
        }
        if (text.size() % 2 != 0) {
            fail(QStringLiteral("\"%1\" has an odd number of hex digits").arg(QLatin1String(key)));
            return QByteArray();
        }
        for (const QChar c : text) {
            if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                && !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))) {
                fail(QStringLiteral("\"%1\" must be hex digits").arg(QLatin1String(key)));
                return QByteArray();
            }
        }
        return QByteArray::fromHex(text.toLatin1());
    }

    // An array over the limit fails and comes back empty, so a loop over the result does nothing.
    QJsonArray array(const char *key, qsizetype maxCount)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isArray()) {
            fail(QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key)));
            return QJsonArray();
        }
        const QJsonArray array = value.toArray();
        if (array.size() > maxCount) {
            fail(QStringLiteral("\"%1\" holds more than %2 entries").arg(QLatin1String(key)).arg(maxCount));
            return QJsonArray();
        }
        return array;
    }

    // A result code: written signed, also read as its unsigned 32-bit pattern.
    IOReturn resultCode(const char *key)
    {
        // The range covers both the signed and the unsigned 32-bit readings. Going through int64
        // and then uint32, -1 and 4294967295 both come out as the all-ones pattern.
        const double value = number(key, -2147483648.0, 4294967295.0);
        if (value != std::floor(value))
            fail(QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
        return static_cast<IOReturn>(static_cast<uint32_t>(static_cast<int64_t>(value)));
    }

    QJsonObject object(const char *key)
    {
        // A value that is not an object fails and yields an empty object. Reading keys from that
        // object fails again, but only the first message is kept.
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isObject())
            fail(QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
        return value.toObject();
    }

private:
    const QJsonObject &m_object;
    QString m_error;
};

// Endpoint addresses are written as two hex digits, the form hexValue reads back; every other
// field is a plain number.
QJsonObject interfaceToJson(const CaptureInterface &interface)
{
    QJsonArray endpoints;
    for (const CaptureEndpoint &endpoint : interface.endpoints) {
        endpoints.append(QJsonObject{{QStringLiteral("address"), hexNumber(endpoint.address, 2)},
                                     {QStringLiteral("type"), endpoint.transferType},
                                     {QStringLiteral("maxPacket"), endpoint.maxPacketSize}});
    }
    return QJsonObject{{QStringLiteral("number"), interface.number},
                       {QStringLiteral("alternate"), interface.alternateSetting},
                       {QStringLiteral("class"), interface.interfaceClass},
                       {QStringLiteral("subclass"), interface.interfaceSubClass},
                       {QStringLiteral("protocol"), interface.interfaceProtocol},
                       {QStringLiteral("endpoints"), endpoints}};
}

// Reads with its own reader so that its messages get an "interface: " prefix, then hands the first
// one to the outer reader. The interface is returned even on failure; eventFromJson drops the
// whole event once the outer reader reports the error.
CaptureInterface interfaceFromJson(const QJsonObject &object, LineReader &outer)
{
    LineReader reader(object);
    CaptureInterface interface;
    interface.number = uint8_t(reader.integer("number", 255));
    interface.alternateSetting = uint8_t(reader.integer("alternate", 255));
    interface.interfaceClass = uint8_t(reader.integer("class", 255));
    interface.interfaceSubClass = uint8_t(reader.integer("subclass", 255));
    interface.interfaceProtocol = uint8_t(reader.integer("protocol", 255));
    for (const QJsonValue &value : reader.array("endpoints", kCaptureMaxEndpoints)) {
        if (!value.isObject()) {
            reader.fail(QStringLiteral("an endpoint must be an object"));
            break;
        }
        const QJsonObject endpointObject = value.toObject();
        LineReader endpointReader(endpointObject);
        CaptureEndpoint endpoint;
        endpoint.address = uint8_t(endpointReader.hexValue("address", 2));
        endpoint.transferType = uint8_t(endpointReader.integer("type", 3));
        endpoint.maxPacketSize = uint16_t(endpointReader.integer("maxPacket", 65535));
        // A bad endpoint, unlike an entry that is not an object, does not stop the loop. Later
        // endpoints are still read, but their messages are lost behind the first.
        if (!endpointReader.ok())
            reader.fail(QStringLiteral("endpoint: ") + endpointReader.error());
        interface.endpoints.push_back(endpoint);
    }
    if (!reader.ok())
        outer.fail(QStringLiteral("interface: ") + reader.error());
    return interface;
}

// The name is written beside the number for a person reading the file; eventFromJson never reads
// it back.
QString resultName(IOReturn result)
{
    return QString::fromLatin1(strForIOReturn(result));
}

// The format name is checked before any other key, so a line from some other JSON file gets a
// message about the format rather than about a missing key. The error pointer is written without a
// null check.
std::optional<CaptureHeader> headerFromJson(const QJsonObject &object, QString *error)
{
    LineReader reader(object);
    if (!object.value(QStringLiteral("format")).isString()
        || object.value(QStringLiteral("format")).toString() != QLatin1String(kCaptureFormatName)) {
        *error = QStringLiteral("the first line does not name the format \"%1\"").arg(QLatin1String(kCaptureFormatName));
        return std::nullopt;
    }
    CaptureHeader header;
    // The version is first read against a loose bound and then compared with the versions this
    // program reads. The comparison is skipped if the read failed, so a non-number reports that
    // failure instead.
    header.version = int(reader.integer("version", 1000000));
    if (reader.ok() && (header.version < 1 || header.version > kCaptureFormatVersion)) {
        *error = QStringLiteral("format version %1 is not one this program reads (it reads version %2)")
                     .arg(header.version)
                     .arg(kCaptureFormatVersion);
        return std::nullopt;
    }
    header.program = reader.string("program");
    header.programVersion = reader.string("programVersion");
    for (const QJsonValue &model : reader.array("models", kCaptureMaxModels)) {
        if (!model.isString() || model.toString().size() > 64) {
            reader.fail(QStringLiteral("\"models\" must hold short strings"));
            break;
        }
        header.models << model.toString();
    }
    // bus, started and poll are optional: an absent key leaves the header's default, but a present
    // one must be valid.
    if (reader.has("bus"))
        header.bus = reader.string("bus", 32);
    if (reader.has("started"))
        header.started = reader.string("started", 64);
    if (reader.has("poll"))
        header.pollSeconds = reader.number("poll", 0, kCaptureMaxPollSeconds);
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    return header;
}

// t, device and event are read and checked first, so a kind is looked at only once these pass.
// Each kind then reads only its own keys and ignores the keys of other kinds.
std::optional<CaptureEvent> eventFromJson(const QJsonObject &object, QString *error)
{
    LineReader reader(object);
    CaptureEvent event;
    event.time = reader.number("t", 0, kCaptureMaxSeconds);
    event.device = reader.integer("device", 0xFFFFFFFFu);
    const QString kind = reader.string("event", 32);
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    if (kind == QLatin1String("arrival")) {
        event.kind = CaptureEventKind::Arrival;
        CaptureDevice &device = event.arrival;
        device.location = reader.hexValue("location", 8);
        device.vendorId = uint16_t(reader.hexValue("idVendor", 4));
        device.productId = uint16_t(reader.hexValue("idProduct", 4));
        device.releaseNumber = uint16_t(reader.hexValue("bcdDevice", 4));
        device.configurationValue = uint8_t(reader.integer("configuration", 255));
        device.manufacturerStringIndex = uint8_t(reader.integer("iManufacturer", 255));
        device.productStringIndex = uint8_t(reader.integer("iProduct", 255));
        device.serialNumberStringIndex = uint8_t(reader.integer("iSerialNumber", 255));
        for (const QJsonValue &value : reader.array("interfaces", kCaptureMaxInterfaces)) {
            if (!value.isObject()) {
                reader.fail(QStringLiteral("an interface must be an object"));
                break;
            }
            device.interfaces.push_back(interfaceFromJson(value.toObject(), reader));
        }
        // asRead is optional when reading, though captureEventToJson always writes it. Each entry
        // pairs an 8-byte setup packet with the data recorded for it.
        if (reader.has("asRead")) {
            for (const QJsonValue &value : reader.array("asRead", kCaptureMaxAsRead)) {
                if (!value.isObject()) {
                    reader.fail(QStringLiteral("an \"asRead\" entry must be an object"));
                    break;
                }
                const QJsonObject entry = value.toObject();
                LineReader entryReader(entry);
                const QByteArray setup = entryReader.bytes("setup", 8);
                const QByteArray data = entryReader.bytes("data", 65535);
                // The size is checked only when the hex read succeeded, so a bad hex string keeps
                // its own message instead of a size complaint.
                if (entryReader.ok() && setup.size() != 8)
                    entryReader.fail(QStringLiteral("\"setup\" must be 8 bytes"));
                if (!entryReader.ok()) {
                    reader.fail(QStringLiteral("asRead: ") + entryReader.error());
                    break;
                }
                device.asRead.emplace_back(CaptureSetup::fromBytes(setup), data);
            }
        }
    } else if (kind == QLatin1String("interface")) {
        event.kind = CaptureEventKind::Interface;
        // If "interface" is missing or not an object, object() fails first; the failures from
        // reading the empty object then stay behind that first message.
        event.interface = interfaceFromJson(reader.object("interface"), reader);
    } else if (kind == QLatin1String("departure")) {
        event.kind = CaptureEventKind::Departure;
    } else if (kind == QLatin1String("operation")) {
        event.kind = CaptureEventKind::Operation;
        event.operation = reader.string("operation", 32);
        event.result = reader.resultCode("result");
    } else if (kind == QLatin1String("transfer")) {
        event.kind = CaptureEventKind::Transfer;
        const QString type = reader.string("type", 16);
        const QString direction = reader.string("dir", 8);
        if (reader.ok() && direction != QLatin1String("in") && direction != QLatin1String("out"))
            reader.fail(QStringLiteral("\"dir\" must be \"in\" or \"out\""));
        // in is set even when dir is invalid; the failure already recorded discards the event.
        event.in = direction == QLatin1String("in");
        if (type == QLatin1String("control")) {
            event.transferType = CaptureTransferType::Control;
            const QByteArray setup = reader.bytes("setup", 8);
            if (reader.ok() && setup.size() != 8)
                reader.fail(QStringLiteral("\"setup\" must be 8 bytes"));
            if (reader.ok()) {
                event.setup = CaptureSetup::fromBytes(setup);
                // The setup packet's own direction must agree with dir; the check runs only once
                // an 8-byte setup has been decoded.
                if (event.setup.isIn() != event.in)
                    reader.fail(QStringLiteral("\"dir\" does not agree with the setup packet"));
            }
        } else if (type == QLatin1String("bulk")) {
            event.transferType = CaptureTransferType::Bulk;
            event.endpoint = uint8_t(reader.hexValue("endpoint", 2));
            // Bit 7 of the endpoint address gives its direction: endpoint 81 must be "in" and 01
            // "out".
            if (reader.ok() && bool(event.endpoint & 0x80) != event.in)
                reader.fail(QStringLiteral("\"dir\" does not agree with the endpoint"));
            // Only a bulk IN records how many bytes were asked for; a bulk OUT carries its data
            // alone.
            if (event.in)
                event.length = reader.integer("length", uint32_t(kCaptureMaxTransferBytes));
        } else if (reader.ok()) {
            reader.fail(QStringLiteral("\"type\" must be \"control\" or \"bulk\""));
        }
        // Data is read for both types and both directions, up to kCaptureMaxTransferBytes.
        event.data = reader.bytes("data", kCaptureMaxTransferBytes);
        event.result = reader.resultCode("result");
        event.durationMs = reader.number("ms", 0, kCaptureMaxDurationMs);
        if (reader.ok() && event.transferType == CaptureTransferType::Control) {
            // Control data may not exceed wLength: a setup with a wLength of 18 allows at most 18
            // data bytes.
            if (event.data.size() > event.setup.wLength)
                reader.fail(QStringLiteral("\"data\" is longer than the setup packet's length"));
        }
        // A bulk IN may hold more data than its length only when its result is kIOReturnOverrun.
        if (reader.ok() && event.transferType == CaptureTransferType::Bulk && event.in
            && uint32_t(event.data.size()) > event.length && event.result != kIOReturnOverrun)
            reader.fail(QStringLiteral("\"data\" is longer than \"length\""));
    } else {
        reader.fail(QStringLiteral("unknown event \"%1\"").arg(kind));
    }
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    return event;
}

}  // namespace

// The 16-bit fields are stored low byte first: a wValue of 0x0100 becomes bytes 00 01 at offsets 2
// and 3.
QByteArray CaptureSetup::toBytes() const
{
    QByteArray bytes(8, '\0');
    bytes[0] = char(bmRequestType);
    bytes[1] = char(bRequest);
    bytes[2] = char(wValue & 0xFF);
    bytes[3] = char(wValue >> 8);
    bytes[4] = char(wIndex & 0xFF);
    bytes[5] = char(wIndex >> 8);
    bytes[6] = char(wLength & 0xFF);
    bytes[7] = char(wLength >> 8);
    return bytes;
}

// Input shorter than 8 bytes yields a default-built setup, and bytes past the eighth are ignored.
// It reverses toBytes.
CaptureSetup CaptureSetup::fromBytes(const QByteArray &bytes)
{
    CaptureSetup setup;
    if (bytes.size() < 8)
        return setup;
    const auto byte = [&](int i) { return uint8_t(bytes.at(i)); };
    setup.bmRequestType = byte(0);
    setup.bRequest = byte(1);
    setup.wValue = uint16_t(byte(2) | (byte(3) << 8));
    setup.wIndex = uint16_t(byte(4) | (byte(5) << 8));
    setup.wLength = uint16_t(byte(6) | (byte(7) << 8));
    return setup;
}

bool CaptureEvent::isIdempotentRead() const
{
    // Only control IN transfers can qualify; bulk transfers and OUT requests always give false.
    if (kind != CaptureEventKind::Transfer || transferType != CaptureTransferType::Control || !in)
        return false;
    // GET_DESCRIPTOR (standard, device) and the printer class's GET_DEVICE_ID: they ask, never change.
    return (setup.bmRequestType == 0x80 && setup.bRequest == 6) || (setup.bmRequestType == 0xA1 && setup.bRequest == 0);
}

// Every key is written, including bus and started when they are empty. poll is written only when
// set, matching the optional reads in headerFromJson.
QJsonObject captureHeaderToJson(const CaptureHeader &header)
{
    QJsonObject object{{QStringLiteral("format"), QLatin1String(kCaptureFormatName)},
                       {QStringLiteral("version"), header.version},
                       {QStringLiteral("program"), header.program},
                       {QStringLiteral("programVersion"), header.programVersion},
                       {QStringLiteral("models"), QJsonArray::fromStringList(header.models)},
                       {QStringLiteral("bus"), header.bus},
                       {QStringLiteral("started"), header.started}};
    if (header.pollSeconds)
        object.insert(QStringLiteral("poll"), *header.pollSeconds);
    return object;
}

QJsonObject captureEventToJson(const CaptureEvent &event)
{
    // Time is rounded to six decimals, so 1.2345678 is written as 1.234568. The device is written
    // as a qint64 so that the full uint32 range fits.
    QJsonObject object{{QStringLiteral("t"), std::round(event.time * 1e6) / 1e6},
                       {QStringLiteral("device"), qint64(event.device)}};
    switch (event.kind) {
    case CaptureEventKind::Arrival: {
        const CaptureDevice &device = event.arrival;
        object.insert(QStringLiteral("event"), QStringLiteral("arrival"));
        object.insert(QStringLiteral("location"), hexNumber(device.location, 8));
        object.insert(QStringLiteral("idVendor"), hexNumber(device.vendorId, 4));
        object.insert(QStringLiteral("idProduct"), hexNumber(device.productId, 4));
        object.insert(QStringLiteral("bcdDevice"), hexNumber(device.releaseNumber, 4));
        object.insert(QStringLiteral("configuration"), device.configurationValue);
        object.insert(QStringLiteral("iManufacturer"), device.manufacturerStringIndex);
        object.insert(QStringLiteral("iProduct"), device.productStringIndex);
        object.insert(QStringLiteral("iSerialNumber"), device.serialNumberStringIndex);
        QJsonArray interfaces;
        for (const CaptureInterface &interface : device.interfaces)
            interfaces.append(interfaceToJson(interface));
        object.insert(QStringLiteral("interfaces"), interfaces);
        QJsonArray asRead;
        for (const auto &[setup, data] : device.asRead)
            asRead.append(QJsonObject{{QStringLiteral("setup"), hex(setup.toBytes())}, {QStringLiteral("data"), hex(data)}});
        object.insert(QStringLiteral("asRead"), asRead);
        break;
    }
    case CaptureEventKind::Interface:
        object.insert(QStringLiteral("event"), QStringLiteral("interface"));
        object.insert(QStringLiteral("interface"), interfaceToJson(event.interface));
        break;
    case CaptureEventKind::Departure:
        object.insert(QStringLiteral("event"), QStringLiteral("departure"));
        break;
    case CaptureEventKind::Operation:
        object.insert(QStringLiteral("event"), QStringLiteral("operation"));
        object.insert(QStringLiteral("operation"), event.operation);
        // The result is written as the signed value; resultCode accepts it back in either form.
        object.insert(QStringLiteral("result"), qint64(event.result));
        object.insert(QStringLiteral("resultName"), resultName(event.result));
        break;
    case CaptureEventKind::Transfer:
        object.insert(QStringLiteral("event"), QStringLiteral("transfer"));
        if (event.transferType == CaptureTransferType::Control) {
            object.insert(QStringLiteral("type"), QStringLiteral("control"));
            object.insert(QStringLiteral("setup"), hex(event.setup.toBytes()));
        } else {
            object.insert(QStringLiteral("type"), QStringLiteral("bulk"));
            object.insert(QStringLiteral("endpoint"), hexNumber(event.endpoint, 2));
            // This mirrors the read: length is present only for bulk IN.
            if (event.in)
                object.insert(QStringLiteral("length"), qint64(event.length));
        }
        object.insert(QStringLiteral("dir"), event.in ? QStringLiteral("in") : QStringLiteral("out"));
        object.insert(QStringLiteral("data"), hex(event.data));
        object.insert(QStringLiteral("result"), qint64(event.result));
        object.insert(QStringLiteral("resultName"), resultName(event.result));
        // The duration is rounded to three decimals, so 2.71828 is written as 2.718.
        object.insert(QStringLiteral("ms"), std::round(event.durationMs * 1000) / 1000);
        break;
    }
    return object;
}

QByteArray captureLine(const QJsonObject &object)
{
    // The compact form keeps each object on a single line, which the line-by-line reader needs. No
    // newline is added here; writeCaptureFile appends it.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only the first line is checked, under the same header rules parseCapture applies; events are not
// looked at.
bool looksLikeCapture(const QByteArray &firstLine)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(firstLine.trimmed(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    QString error;
    return headerFromJson(document.object(), &error).has_value();
}

// Splits on '\n' and trims each line, so \r\n endings and blank lines are accepted. Blank lines
// are still counted, so every message names the line's place in the file, starting at 1.
std::optional<Capture> parseCapture(const QByteArray &bytes, QString *error)
{
    // The lambda returns std::nullopt so each failure is a single return; error may be null here.
    const auto fail = [error](qsizetype line, const QString &message) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(message);
        return std::nullopt;
    };
    Capture capture;
    qsizetype start = 0;
    qsizetype lineNumber = 0;
    bool haveHeader = false;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++lineNumber;
        // The length is checked before trimming, so surrounding whitespace counts against the
        // limit.
        if (end - start > kCaptureMaxLineBytes)
            return fail(lineNumber, QStringLiteral("longer than %1 bytes").arg(kCaptureMaxLineBytes));
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + start, end - start).trimmed();
        // A last line without a newline ends the loop, because start then passes bytes.size().
        start = end + 1;
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(lineNumber, QStringLiteral("not JSON (%1)").arg(parseError.errorString()));
        if (!document.isObject())
            return fail(lineNumber, QStringLiteral("not a JSON object"));
        QString problem;
        if (!haveHeader) {
            const auto header = headerFromJson(document.object(), &problem);
            if (!header)
                return fail(lineNumber, problem);
            capture.header = *header;
            haveHeader = true;
            continue;
        }
        // Checked before parsing, so the first event past the limit fails at its own line.
        if (qsizetype(capture.events.size()) >= kCaptureMaxEvents)
            return fail(lineNumber, QStringLiteral("more than %1 events").arg(kCaptureMaxEvents));
        auto event = eventFromJson(document.object(), &problem);
        if (!event)
            return fail(lineNumber, problem);
        event->line = lineNumber;
        capture.events.push_back(std::move(*event));
    }
    if (!haveHeader)
        return fail(1, QStringLiteral("the capture is empty"));
    return capture;
}

std::optional<Capture> readCaptureFile(const QString &path, QString *error)
{
    // Every message, including those from parseCapture, is prefixed with the path.
    const auto fail = [&](const QString &message) {
        if (error)
            *error = path + QStringLiteral(": ") + message;
        return std::nullopt;
    };
    // Without waiting: a FIFO named as the capture is refused, not read until someone writes to it.
    const RegularFile file = RegularFile::open(path, O_RDONLY, LinkAtPlace::Follow);
    if (!file.isOpen())
        return fail(file.problemText());
    // A first check on the size the file reports refuses an oversized file before any of it is
    // read.
    if (file.status().st_size > kCaptureMaxFileBytes)
        return fail(QStringLiteral("larger than %1 MiB").arg(kCaptureMaxFileBytes / (1024 * 1024)));
    // Read at most one byte past the bound even if the file grew since it was looked at.
    QByteArray bytes;
    int readError = 0;
    if (!file.readUpTo(kCaptureMaxFileBytes + 1, &bytes, &readError))
        return fail(QString::fromLocal8Bit(std::strerror(readError)));
    if (bytes.size() > kCaptureMaxFileBytes)
        return fail(QStringLiteral("larger than %1 MiB").arg(kCaptureMaxFileBytes / (1024 * 1024)));
    QString problem;
    auto capture = parseCapture(bytes, &problem);
    if (!capture)
        return fail(problem);
    return capture;
}

// A control transfer shows its direction, its setup bytes separated by spaces, and its data size.
// A bulk IN on endpoint 81 asking for 512 bytes gives "bulk IN 81, asking 512 bytes"; a bulk OUT
// shows the bytes it sent.
QString describeTransfer(const CaptureEvent &event)
{
    if (event.transferType == CaptureTransferType::Control) {
        return QStringLiteral("control %1 setup %2, %3 bytes")
            .arg(event.in ? QStringLiteral("IN") : QStringLiteral("OUT"))
            .arg(QString::fromLatin1(event.setup.toBytes().toHex(' ')))
            .arg(event.data.size());
    }
    if (event.in)
        return QStringLiteral("bulk IN %1, asking %2 bytes").arg(hexNumber(event.endpoint, 2)).arg(event.length);
    return QStringLiteral("bulk OUT %1, %2 bytes").arg(hexNumber(event.endpoint, 2)).arg(event.data.size());
}

// Shows at most maxBytes starting at from, with ellipses on whichever sides were cut, plus the
// range when anything was cut. For 100 bytes, from 10 and maxBytes 16, it ends in "(bytes 10–26 of
// 100)", with the end exclusive. A from past the end is clamped to the size, so only the leading
// ellipsis and the range are shown.
QString boundedHex(const QByteArray &bytes, qsizetype from, qsizetype maxBytes)
{
    from = std::clamp<qsizetype>(from, 0, bytes.size());
    const QByteArray shown = bytes.mid(from, maxBytes);
    QString text;
    if (from > 0)
        text += QStringLiteral("… ");
    text += QString::fromLatin1(shown.toHex(' '));
    if (from + shown.size() < bytes.size())
        text += QStringLiteral(" …");
    if (from > 0 || from + shown.size() < bytes.size())
        text += QStringLiteral(" (bytes %1–%2 of %3)").arg(from).arg(from + shown.size()).arg(bytes.size());
    return text;
}

bool writeCaptureFile(const Capture &capture, const QString &path, QString *error)
{
    // A new file that takes the name's place only once it is whole: a write that fails (a full disk)
    // leaves what was there. Its owner's only: a capture holds serial numbers.
    FileReplacement file(path, 0600, FileReplacement::Target::RegularFileOrLink);
    QString why;
    qint64 size = 0;
    // size counts every line including its newline. The check stops before the line that would
    // take the file past kCaptureMaxFileBytes, so any file written stays within what
    // readCaptureFile accepts.
    const auto write = [&](const QJsonObject &object) {
        const QByteArray line = captureLine(object) + '\n';
        size += line.size();
        if (size > kCaptureMaxFileBytes) {
            why = QStringLiteral("it would be larger than %1 MiB, more than a capture may hold to be read")
                      .arg(kCaptureMaxFileBytes / (1024 * 1024));
            return false;
        }
        return file.write(line);
    };
    // If open or the header write fails, written is false and the event loop never runs.
    bool written = file.open(&why) && write(captureHeaderToJson(capture.header));
    for (size_t i = 0; written && i < capture.events.size(); ++i)
        written = write(captureEventToJson(capture.events[i]));
    if (!written && why.isEmpty())
        file.commit(&why);  // the write's reason
    // commit is reached here only when every line was written; its failure reason, like the
    // others, ends up in why.
    if (!written || !file.commit(&why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}
