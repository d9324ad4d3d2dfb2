#pragma once

// A capture of what passed between the program and its printers at the USB boundary, as JSON lines.
// The first line names the format and its version, the program and its version and the models the
// run drove; every later line is one event with its time offset from the start of the capture:
//
//   {"format":"kvx-usb-capture","version":1,"program":"KVX Printer Utility","programVersion":"1.4.0",
//    "models":["QX30"],"bus":"simulated","started":"2026-12-17T13:00:00.000Z"}
//   {"t":0.0012,"event":"arrival","device":1,"location":"14100000","idVendor":"4b58",...,
//    "interfaces":[{"number":0,...,"endpoints":[{"address":"01","type":2,"maxPacket":512},...]}],
//    "asRead":[{"setup":"8006000300000002","data":"04030904"}]}
//   {"t":0.0031,"event":"transfer","device":1,"type":"control","setup":"a1000000000000ff","dir":"in",
//    "data":"...","result":0,"resultName":"kIOReturnSuccess","ms":0.21}
//   {"t":0.0102,"event":"transfer","device":1,"type":"bulk","endpoint":"01","dir":"out","data":"1b...",...}
//   {"t":0.0110,"event":"transfer","device":1,"type":"bulk","endpoint":"82","dir":"in","length":512,...}
//   {"t":2.5,"event":"operation","device":1,"operation":"reenumerate","result":0,...}
//   {"t":2.6,"event":"departure","device":1}
//
// "device" numbers an arrival: a printer that restarts comes back as a new arrival at the same
// location. "asRead" holds the descriptor and device ID answers already read from the device when a
// capture began after it arrived. Bytes are lower-case hex. A capture is outside input when it is
// read: every line, size and count is bounded, and a bad line is an error naming its line number.

#include "platform/usb/IOReturn.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

inline constexpr const char *kCaptureFormatName = "kvx-usb-capture";
inline constexpr int kCaptureFormatVersion = 1;

// Bounds of what a capture may hold when it is read.
inline constexpr qint64 kCaptureMaxFileBytes = qint64(512) * 1024 * 1024;
inline constexpr qsizetype kCaptureMaxLineBytes = 40 * 1024 * 1024;
inline constexpr qsizetype kCaptureMaxTransferBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kCaptureMaxEvents = 4'000'000;
inline constexpr qsizetype kCaptureMaxInterfaces = 32;
inline constexpr qsizetype kCaptureMaxEndpoints = 32;
inline constexpr qsizetype kCaptureMaxAsRead = 256;
inline constexpr qsizetype kCaptureMaxModels = 64;
inline constexpr double kCaptureMaxPollSeconds = 86400;
// An event's time from the start ("t") and a transfer's duration ("ms").
inline constexpr double kCaptureMaxSeconds = 1e9;
inline constexpr double kCaptureMaxDurationMs = 1e9;

struct CaptureSetup {
    uint8_t bmRequestType = 0;
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;

    bool isIn() const { return bmRequestType & 0x80; }
    // The 8 bytes of the setup packet as on the wire (little-endian fields).
    QByteArray toBytes() const;
    static CaptureSetup fromBytes(const QByteArray &bytes);  // needs 8 bytes
    friend bool operator==(const CaptureSetup &, const CaptureSetup &) = default;
};

struct CaptureEndpoint {
    uint8_t address = 0;  // bit 7 set = IN
    uint8_t transferType = 2;
    uint16_t maxPacketSize = 512;
};

struct CaptureInterface {
    uint8_t number = 0;
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 0;
    uint8_t interfaceSubClass = 0;
    uint8_t interfaceProtocol = 0;
    std::vector<CaptureEndpoint> endpoints;
};

// What a device presented when it arrived.
struct CaptureDevice {
    uint32_t location = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t releaseNumber = 0;
    uint8_t configurationValue = 1;
    uint8_t manufacturerStringIndex = 0;
    uint8_t productStringIndex = 0;
    uint8_t serialNumberStringIndex = 0;
    std::vector<CaptureInterface> interfaces;
    // Answers to descriptor and device ID requests read before the capture began.
    std::vector<std::pair<CaptureSetup, QByteArray>> asRead;
};

struct CaptureHeader {
    int version = kCaptureFormatVersion;
    QString program;
    QString programVersion;
    QStringList models;
    QString bus;       // "simulated", "libusb", "replay", "pcap"
    QString started;   // ISO 8601, UTC
    // The interval at which the recording run asked its printers for their status, in seconds (0:
    // it did not); none when the capture does not say (older captures, pcap imports).
    std::optional<double> pollSeconds;
};

enum class CaptureEventKind { Arrival, Interface, Departure, Transfer, Operation };
enum class CaptureTransferType { Control, Bulk };

struct CaptureEvent {
    CaptureEventKind kind = CaptureEventKind::Transfer;
    double time = 0;         // seconds from the start of the capture (a transfer: when it began)
    uint32_t device = 0;     // the arrival it belongs to
    qsizetype line = 0;      // the line it was read from (0 when made in memory)

    CaptureDevice arrival;          // Arrival
    CaptureInterface interface;     // Interface: one more interface of an arrival

    // Transfer
    CaptureTransferType transferType = CaptureTransferType::Bulk;
    bool in = false;
    CaptureSetup setup;             // control
    uint8_t endpoint = 0;           // bulk: endpoint address
    uint32_t length = 0;            // bulk IN: the bytes asked for
    QByteArray data;                // OUT: the bytes sent; IN: the bytes received
    IOReturn result = kIOReturnSuccess;
    double durationMs = 0;

    QString operation;              // Operation: open, close, device-open, device-close, reset, reenumerate

    bool isIdempotentRead() const;  // a descriptor or device ID read: answered by its request on replay
};

struct Capture {
    CaptureHeader header;
    std::vector<CaptureEvent> events;
};

QJsonObject captureHeaderToJson(const CaptureHeader &header);
QJsonObject captureEventToJson(const CaptureEvent &event);
// One line of JSON, without its line end.
QByteArray captureLine(const QJsonObject &object);

// Parses a whole capture. Nothing, with *error naming the line, when any line is bad.
std::optional<Capture> parseCapture(const QByteArray &bytes, QString *error);
// Reads and parses a capture file: a regular file of at most kCaptureMaxFileBytes.
std::optional<Capture> readCaptureFile(const QString &path, QString *error);
// Whether the bytes begin with a capture's first line (the format's name and a version we read).
bool looksLikeCapture(const QByteArray &firstLine);

// "bulk OUT 01, 38 bytes" and the like, for reports.
QString describeTransfer(const CaptureEvent &event);
// At most maxBytes of the bytes as spaced hex, with "…" and the full length when cut.
QString boundedHex(const QByteArray &bytes, qsizetype from, qsizetype maxBytes);

// Writes a whole capture to a file, replacing it only once it is complete; the file is its owner's
// only. What is at the path must be a regular file or a link (which is replaced, not written
// through). False with *error set (a few words) when it cannot be written whole or would be larger
// than a capture that is read may be; the file at the path is then unchanged.
bool writeCaptureFile(const Capture &capture, const QString &path, QString *error);
