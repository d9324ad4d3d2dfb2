#include "platform/usb/capture/UsbmonPcap.h"

#include "base/FileReplacement.h"
#include "diagnostics/RegularFile.h"
#include "kvx/Version.h"

#include <QDateTime>
#include <QtEndian>

#include <pcap/pcap.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Link types of Linux usbmon: with the 64-byte header of the binary (mmapped) interface, and the
// older 48-byte one.
constexpr int kLinkUsbLinuxMmapped = 220;
constexpr int kLinkUsbLinux = 189;
constexpr int kMmappedHeaderBytes = 64;
constexpr int kHeaderBytes = 48;
constexpr int kSnapLength = 262144 + kMmappedHeaderBytes;

// usbmon's transfer types and the kernel's URB status values we map.
constexpr uint8_t kXferControl = 2;
constexpr uint8_t kXferBulk = 3;
constexpr int32_t kEinprogress = -115;
constexpr uint32_t kUrbDirIn = 0x200;

// Our own pcaps mark their URB ids so that the printer's location can ride in them.
constexpr uint64_t kIdMark = 0x4B58;

// How many submissions may wait for their completion while a pcap is read.
constexpr size_t kMaxPending = 65536;

struct UsbmonRecord {
    uint64_t id = 0;
    char type = 'S';
    uint8_t xferType = 0;
    uint8_t epnum = 0;
    uint8_t devnum = 0;
    uint16_t busnum = 0;
    char flagSetup = '-';
    char flagData = 0;
    int64_t tsSec = 0;
    int32_t tsUsec = 0;
    int32_t status = 0;
    uint32_t length = 0;
    uint32_t lenCap = 0;
    QByteArray setup;  // 8 bytes when flagSetup is 0
    uint32_t xferFlags = 0;
};

template <typename T>
void put(QByteArray &bytes, int offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <typename T>
T take(const uint8_t *bytes, int offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The 64-byte header in the byte order of this machine, as usbmon gives it and libpcap writes it.
QByteArray headerBytes(const UsbmonRecord &record)
{
    QByteArray bytes(kMmappedHeaderBytes, '\0');
    put<uint64_t>(bytes, 0, record.id);
    bytes[8] = record.type;
    bytes[9] = char(record.xferType);
    bytes[10] = char(record.epnum);
    bytes[11] = char(record.devnum);
    put<uint16_t>(bytes, 12, record.busnum);
    bytes[14] = record.flagSetup;
    bytes[15] = record.flagData;
    put<int64_t>(bytes, 16, record.tsSec);
    put<int32_t>(bytes, 24, record.tsUsec);
    put<int32_t>(bytes, 28, record.status);
    put<uint32_t>(bytes, 32, record.length);
    put<uint32_t>(bytes, 36, record.lenCap);
    if (record.setup.size() == 8)
        std::memcpy(bytes.data() + 40, record.setup.constData(), 8);
    put<uint32_t>(bytes, 56, record.xferFlags);
    return bytes;
}

int32_t urbStatus(IOReturn result)
{
    switch (result) {
    case kIOReturnSuccess: return 0;
    case kIOUSBPipeStalled: return -32;       // EPIPE
    case kIOReturnTimeout: return -2;         // ENOENT: the URB a time-out unlinked
    case kIOReturnNoDevice: return -19;       // ENODEV
    case kIOReturnOverrun: return -75;        // EOVERFLOW
    case kIOReturnAborted: return -104;       // ECONNRESET
    case kIOReturnDeviceError: return -71;    // EPROTO
    default: return -5;                       // EIO
    }
}

IOReturn resultOf(int32_t status)
{
    switch (status) {
    case 0: return kIOReturnSuccess;
    case -32: return kIOUSBPipeStalled;
    case -2:
    case -110: return kIOReturnTimeout;       // ENOENT, ETIMEDOUT
    case -19:
    case -108: return kIOReturnNoDevice;      // ENODEV, ESHUTDOWN
    case -75: return kIOReturnOverrun;
    case -104: return kIOReturnAborted;
    case -71:
    case -84: return kIOReturnDeviceError;    // EPROTO, EILSEQ
    case -121: return kIOReturnSuccess;       // EREMOTEIO: a short read, which is an answer
    default: return kIOReturnError;
    }
}

QByteArray deviceDescriptor(const CaptureDevice &device)
{
    QByteArray bytes(18, '\0');
    bytes[0] = 18;
    bytes[1] = 1;
    put<uint16_t>(bytes, 2, qToLittleEndian<uint16_t>(0x0200));
    bytes[7] = 64;
    put<uint16_t>(bytes, 8, qToLittleEndian(device.vendorId));
    put<uint16_t>(bytes, 10, qToLittleEndian(device.productId));
    put<uint16_t>(bytes, 12, qToLittleEndian(device.releaseNumber));
    bytes[14] = char(device.manufacturerStringIndex);
    bytes[15] = char(device.productStringIndex);
    bytes[16] = char(device.serialNumberStringIndex);
    bytes[17] = 1;
    return bytes;
}

QByteArray configurationDescriptor(const CaptureDevice &device)
{
    QByteArray body;
    std::set<uint8_t> numbers;
    for (const CaptureInterface &interface : device.interfaces) {
        numbers.insert(interface.number);
        body += char(9);
        body += char(4);
        body += char(interface.number);
        body += char(interface.alternateSetting);
        body += char(std::min<size_t>(interface.endpoints.size(), 255));
        body += char(interface.interfaceClass);
        body += char(interface.interfaceSubClass);
        body += char(interface.interfaceProtocol);
        body += char(0);
        for (const CaptureEndpoint &endpoint : interface.endpoints) {
            body += char(7);
            body += char(5);
            body += char(endpoint.address);
            body += char(endpoint.transferType);
            body += char(endpoint.maxPacketSize & 0xFF);
            body += char(endpoint.maxPacketSize >> 8);
            body += char(0);
        }
    }
    QByteArray header(9, '\0');
    header[0] = 9;
    header[1] = 2;
    put<uint16_t>(header, 2, qToLittleEndian<uint16_t>(uint16_t(std::min<qsizetype>(9 + body.size(), 0xFFFF))));
    header[4] = char(numbers.size());
    header[5] = char(device.configurationValue);
    header[7] = char(0xC0);
    header[8] = 50;
    return (header + body).left(0xFFFF);
}

// Parses a configuration descriptor into interfaces; what does not fit is left out.
std::vector<CaptureInterface> parseConfiguration(const QByteArray &bytes, uint8_t *configurationValue)
{
    std::vector<CaptureInterface> interfaces;
    if (bytes.size() >= 6)
        *configurationValue = uint8_t(bytes[5]);
    qsizetype at = 0;
    while (at + 2 <= bytes.size()) {
        const int length = uint8_t(bytes[at]);
        const int type = uint8_t(bytes[at + 1]);
        if (length < 2 || at + length > bytes.size())
            break;
        if (type == 4 && length >= 9 && qsizetype(interfaces.size()) < kCaptureMaxInterfaces) {
            CaptureInterface interface;
            interface.number = uint8_t(bytes[at + 2]);
            interface.alternateSetting = uint8_t(bytes[at + 3]);
            interface.interfaceClass = uint8_t(bytes[at + 5]);
            interface.interfaceSubClass = uint8_t(bytes[at + 6]);
            interface.interfaceProtocol = uint8_t(bytes[at + 7]);
            interfaces.push_back(interface);
        } else if (type == 5 && length >= 7 && !interfaces.empty()
                   && qsizetype(interfaces.back().endpoints.size()) < kCaptureMaxEndpoints) {
            CaptureEndpoint endpoint;
            endpoint.address = uint8_t(bytes[at + 2]);
            endpoint.transferType = uint8_t(bytes[at + 3]) & 0x03;
            endpoint.maxPacketSize = uint16_t(uint8_t(bytes[at + 4]) | (uint8_t(bytes[at + 5]) << 8));
            interfaces.back().endpoints.push_back(endpoint);
        }
        at += length;
    }
    return interfaces;
}

struct Timed {
    double time = 0;
    qsizetype order = 0;
    QByteArray bytes;
};

class PcapWriter {
public:
    PcapWriter(double base) : m_base(base) {}

    void add(double time, UsbmonRecord record, const QByteArray &payload)
    {
        const double when = m_base + std::max(0.0, time);
        const int64_t micros = std::llround(when * 1e6);
        record.tsSec = micros / 1000000;
        record.tsUsec = int32_t(micros % 1000000);
        record.lenCap = uint32_t(payload.size());
        m_records.push_back(Timed{when, qsizetype(m_records.size()), headerBytes(record) + payload});
    }

    // One transfer: its submission at its time, its completion after its duration.
    void addTransfer(const CaptureEvent &event, uint16_t bus, uint8_t devnum, uint64_t id)
    {
        UsbmonRecord submit;
        submit.id = id;
        submit.type = 'S';
        submit.busnum = bus;
        submit.devnum = devnum;
        submit.status = kEinprogress;
        QByteArray submitted;
        const bool control = event.transferType == CaptureTransferType::Control;
        submit.xferType = control ? kXferControl : kXferBulk;
        submit.epnum = control ? (event.in ? 0x80 : 0x00) : event.endpoint;
        submit.xferFlags = event.in ? kUrbDirIn : 0;
        if (control) {
            submit.flagSetup = 0;
            submit.setup = event.setup.toBytes();
            submit.length = event.setup.wLength;
        } else {
            submit.length = event.in ? event.length : uint32_t(event.data.size());
        }
        if (event.in) {
            submit.flagData = '<';
        } else {
            submitted = event.data;
            submit.flagData = submitted.isEmpty() ? '>' : 0;
        }
        add(event.time, submit, submitted);

        UsbmonRecord complete = submit;
        complete.type = 'C';
        complete.flagSetup = '-';
        complete.setup.clear();
        complete.status = urbStatus(event.result);
        QByteArray received;
        if (event.in) {
            received = event.data;
            complete.length = uint32_t(received.size());
            complete.flagData = received.isEmpty() ? '<' : 0;
        } else {
            complete.length = event.result == kIOReturnSuccess ? uint32_t(event.data.size()) : 0;
            complete.flagData = '>';
        }
        add(event.time + event.durationMs / 1000.0, complete, received);
    }

    qsizetype count() const { return qsizetype(m_records.size()); }

    // Writes the pcap into the new file of the replacement; false with *error set when any of it
    // could not be written.
    bool write(FileReplacement &file, QString *error)
    {
        std::stable_sort(m_records.begin(), m_records.end(), [](const Timed &a, const Timed &b) {
            return a.time < b.time;
        });
        std::unique_ptr<pcap_t, decltype(&pcap_close)> dead(pcap_open_dead(kLinkUsbLinuxMmapped, kSnapLength), &pcap_close);
        if (!dead) {
            *error = QStringLiteral("libpcap cannot write this link type");
            return false;
        }
        // libpcap writes through a stream of its own on a copy of the descriptor, and closes that.
        const int fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
        FILE *stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!stream) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        std::unique_ptr<pcap_dumper_t, decltype(&pcap_dump_close)> dumper(pcap_dump_fopen(dead.get(), stream),
                                                                           &pcap_dump_close);
        if (!dumper) {
            *error = QString::fromLocal8Bit(pcap_geterr(dead.get()));
            ::fclose(stream);
            return false;
        }
        for (const Timed &record : m_records) {
            pcap_pkthdr header{};
            const uint8_t *bytes = reinterpret_cast<const uint8_t *>(record.bytes.constData());
            header.ts.tv_sec = take<int64_t>(bytes, 16);
            header.ts.tv_usec = take<int32_t>(bytes, 24);
            header.caplen = header.len = uint32_t(record.bytes.size());
            pcap_dump(reinterpret_cast<u_char *>(dumper.get()), &header, bytes);
        }
        // pcap_dump reports nothing: a write that failed on the way (a full disk) shows in the stream.
        errno = 0;
        if (pcap_dump_flush(dumper.get()) != 0 || ::ferror(pcap_dump_file(dumper.get()))) {
            *error = errno ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("the pcap could not be written");
            return false;
        }
        return true;
    }

private:
    double m_base;
    std::vector<Timed> m_records;
};

// Control transfers the kernel and libusb make on their own (addresses, configurations, features):
// never the program's, so they are not part of what a replay expects.
bool isHostHousekeeping(const CaptureSetup &setup)
{
    const int type = (setup.bmRequestType >> 5) & 0x03;
    return type == 0 && !(setup.bRequest == 6 && setup.isIn());
}

}  // namespace

bool looksLikePcap(const QByteArray &firstBytes)
{
    if (firstBytes.size() < 4)
        return false;
    const uint32_t magic = take<uint32_t>(reinterpret_cast<const uint8_t *>(firstBytes.constData()), 0);
    return magic == 0xa1b2c3d4 || magic == 0xd4c3b2a1 || magic == 0xa1b23c4d || magic == 0x4d3cb2a1
           || magic == 0x0a0d0d0a;
}

bool writeUsbmonPcap(const Capture &capture, const QString &path, QString *error, qsizetype *records)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A pcap keeps a record's seconds in 32 bits: a start that would not fit (a capture's "started"
    // far off) begins at 1970 instead, so that the times read back are the ones written.
    double latest = 0;
    for (const CaptureEvent &event : capture.events)
        latest = std::max(latest, event.time + event.durationMs / 1000.0);
    const QDateTime started = QDateTime::fromString(capture.header.started, Qt::ISODateWithMs);
    double base = started.isValid() ? double(started.toMSecsSinceEpoch()) / 1000.0 : 0;
    if (base < 0 || base + latest + 1 > double(std::numeric_limits<int32_t>::max()))
        base = 0;
    PcapWriter writer(base);

    // Every arrival with all its interfaces, and where it is on its bus.
    struct Placed {
        CaptureDevice device;
        uint16_t bus = 0;
        uint8_t devnum = 0;
        double time = 0;
    };
    std::map<uint32_t, Placed> placed;
    std::map<uint16_t, uint8_t> lastDevnum;
    for (const CaptureEvent &event : capture.events) {
        if (event.kind == CaptureEventKind::Arrival && !placed.count(event.device)) {
            Placed arrival{event.arrival, uint16_t(event.arrival.location >> 24), 0, event.time};
            // Each arrival gets the next address on its bus, as the kernel gives them.
            uint8_t &devnum = lastDevnum[arrival.bus];
            devnum = uint8_t(devnum % 127 + 1);
            arrival.devnum = devnum;
            placed[event.device] = arrival;
        } else if (event.kind == CaptureEventKind::Interface && placed.count(event.device)) {
            placed[event.device].device.interfaces.push_back(event.interface);
        }
    }

    uint16_t sequence = 0;
    const auto urbId = [&](uint32_t location) {
        return (kIdMark << 48) | (uint64_t(location) << 16) | uint64_t(++sequence);
    };
    const auto descriptorRead = [](uint16_t value, const QByteArray &answer, double time) {
        CaptureEvent read;
        read.kind = CaptureEventKind::Transfer;
        read.transferType = CaptureTransferType::Control;
        read.in = true;
        read.setup = CaptureSetup{0x80, 6, value, 0, uint16_t(answer.size())};
        read.data = answer;
        read.time = time;
        return read;
    };
    for (const auto &[number, arrival] : placed) {
        const uint64_t location = arrival.device.location;
        writer.addTransfer(descriptorRead(0x0100, deviceDescriptor(arrival.device), arrival.time), arrival.bus,
                           arrival.devnum, urbId(uint32_t(location)));
        writer.addTransfer(descriptorRead(0x0200, configurationDescriptor(arrival.device), arrival.time), arrival.bus,
                           arrival.devnum, urbId(uint32_t(location)));
    }
    for (const CaptureEvent &event : capture.events) {
        if (event.kind != CaptureEventKind::Transfer)
            continue;
        const auto arrival = placed.find(event.device);
        if (arrival == placed.end())
            continue;
        writer.addTransfer(event, arrival->second.bus, arrival->second.devnum, urbId(arrival->second.device.location));
    }
    // What the pcap reader would refuse is not written: a pcap with no printer in it, or with more
    // records than a pcap may hold to be read.
    const bool anyPrinter = std::any_of(placed.begin(), placed.end(), [](const auto &entry) {
        const std::vector<CaptureInterface> &interfaces = entry.second.device.interfaces;
        return std::any_of(interfaces.begin(), interfaces.end(), [](const CaptureInterface &i) { return i.interfaceClass == 7; });
    });
    if (!anyPrinter)
        return fail(QStringLiteral("the capture holds no printer's arrival: a pcap of it would not convert back"));
    if (writer.count() > 2 * kCaptureMaxEvents)
        return fail(QStringLiteral("the capture makes %1 usbmon records, more than the %2 a pcap may hold to be read")
                        .arg(writer.count())
                        .arg(2 * kCaptureMaxEvents));

    // A new file that takes the name's place only once it is whole; its owner's only (serial numbers).
    FileReplacement file(path, 0600, FileReplacement::Target::RegularFileOrLink);
    QString problem;
    if (!file.open(&problem) || !writer.write(file, &problem))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, problem));
    struct stat written {};
    if (::fstat(file.handle(), &written) == 0 && qint64(written.st_size) > kCaptureMaxFileBytes)
        return fail(QStringLiteral("cannot write %1: it would be larger than %2 MiB, more than a pcap may be to be read")
                        .arg(path)
                        .arg(kCaptureMaxFileBytes / (1024 * 1024)));
    if (!file.commit(&problem))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, problem));
    if (records)
        *records = writer.count();
    return true;
}

namespace {

// Reads a usbmon pcap from the stream, which it closes; name begins an error.
std::optional<Capture> readUsbmonStream(FILE *stream, const QString &name, QString *error, QStringList *notes)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = name + QStringLiteral(": ") + message;
        return std::nullopt;
    };
    char errorBuffer[PCAP_ERRBUF_SIZE] = {};
    // pcap_close closes the stream too, also when it was not a pcap.
    std::unique_ptr<pcap_t, decltype(&pcap_close)> pcap(pcap_fopen_offline(stream, errorBuffer), &pcap_close);
    if (!pcap) {
        ::fclose(stream);
        return fail(QStringLiteral("not a pcap file (%1)").arg(QString::fromLocal8Bit(errorBuffer)));
    }
    const int link = pcap_datalink(pcap.get());
    if (link != kLinkUsbLinuxMmapped && link != kLinkUsbLinux)
        return fail(QStringLiteral("its link type is %1, not USB on Linux (usbmon, 220 or 189)").arg(link));
    const int headerLength = link == kLinkUsbLinuxMmapped ? kMmappedHeaderBytes : kHeaderBytes;

    struct Pending {
        UsbmonRecord record;
        QByteArray data;
        double time = 0;
    };
    struct Device {
        bool arrived = false;
        uint32_t markedLocation = 0;  // from our own URB ids; 0 when not ours
        CaptureDevice description;
        double time = 0;
        std::vector<CaptureEvent> transfers;
        qsizetype order = 0;
    };
    // Devices by bus and address; an address the kernel gives again after a departure is a new one.
    std::map<std::pair<uint16_t, uint8_t>, std::vector<Device>> devices;
    std::map<uint64_t, Pending> pending;
    qsizetype unpaired = 0;
    qsizetype withoutArrival = 0;
    qsizetype overlong = 0;
    qsizetype beforeArrival = 0;
    qsizetype records = 0;
    qsizetype order = 0;

    pcap_pkthdr *header = nullptr;
    const u_char *bytes = nullptr;
    int status = 0;
    while ((status = pcap_next_ex(pcap.get(), &header, &bytes)) == 1) {
        if (++records > 2 * kCaptureMaxEvents)
            return fail(QStringLiteral("more than %1 records").arg(2 * kCaptureMaxEvents));
        if (header->caplen < uint32_t(headerLength)) {
            ++unpaired;
            continue;
        }
        UsbmonRecord record;
        record.id = take<uint64_t>(bytes, 0);
        record.type = char(bytes[8]);
        record.xferType = bytes[9];
        record.epnum = bytes[10];
        record.devnum = bytes[11];
        record.busnum = take<uint16_t>(bytes, 12);
        record.flagSetup = char(bytes[14]);
        record.flagData = char(bytes[15]);
        record.status = take<int32_t>(bytes, 28);
        record.length = take<uint32_t>(bytes, 32);
        record.lenCap = take<uint32_t>(bytes, 36);
        if (record.flagSetup == 0)
            record.setup = QByteArray(reinterpret_cast<const char *>(bytes + 40), 8);
        const uint32_t available = header->caplen - uint32_t(headerLength);
        const uint32_t captured = std::min({record.lenCap, available, uint32_t(kCaptureMaxTransferBytes)});
        const QByteArray data(reinterpret_cast<const char *>(bytes + headerLength), qsizetype(captured));
        const double time = double(header->ts.tv_sec) + double(header->ts.tv_usec) / 1e6;
        if (record.devnum == 0 || (record.xferType != kXferControl && record.xferType != kXferBulk))
            continue;  // the address of enumeration, interrupt and isochronous pipes: never a printer's exchange

        if (record.type == 'S') {
            if (pending.size() >= kMaxPending)
                pending.erase(pending.begin());
            pending[record.id] = Pending{record, data, time};
            continue;
        }
        if (record.type != 'C' && record.type != 'E')
            continue;
        const auto submitted = pending.find(record.id);
        if (submitted == pending.end() || submitted->second.record.devnum != record.devnum
            || submitted->second.record.busnum != record.busnum || submitted->second.record.epnum != record.epnum) {
            ++unpaired;
            continue;
        }
        const Pending submit = submitted->second;
        pending.erase(submitted);

        CaptureEvent event;
        event.kind = CaptureEventKind::Transfer;
        event.time = submit.time;
        event.durationMs = std::max(0.0, (time - submit.time) * 1000.0);
        if (event.durationMs > kCaptureMaxDurationMs) {
            // A capture says no more than this of one transfer (its completion came days later).
            event.durationMs = kCaptureMaxDurationMs;
            ++overlong;
        }
        event.result = record.type == 'E' ? kIOReturnError : resultOf(record.status);
        event.in = submit.record.epnum & 0x80;
        if (submit.record.xferType == kXferControl) {
            if (submit.record.setup.size() != 8) {
                ++unpaired;
                continue;
            }
            event.transferType = CaptureTransferType::Control;
            event.setup = CaptureSetup::fromBytes(submit.record.setup);
            event.in = event.setup.isIn();
            if (isHostHousekeeping(event.setup))
                continue;
            event.data = event.in ? data.left(event.setup.wLength) : submit.data.left(event.setup.wLength);
        } else {
            event.transferType = CaptureTransferType::Bulk;
            event.endpoint = submit.record.epnum;
            if (event.in) {
                event.length = std::min(submit.record.length, uint32_t(kCaptureMaxTransferBytes));
                event.data = data.left(qsizetype(event.length));
            } else {
                event.data = submit.data;
            }
        }

        std::vector<Device> &atAddress = devices[{record.busnum, record.devnum}];
        const bool deviceDescriptor = event.transferType == CaptureTransferType::Control && event.in
                                      && event.setup.bRequest == 6 && event.setup.bmRequestType == 0x80
                                      && (event.setup.wValue >> 8) == 1 && event.result == kIOReturnSuccess
                                      && event.data.size() >= 18;
        if (atAddress.empty() && deviceDescriptor) {
            // The device arrives: its identity from the descriptor the kernel read.
            Device device;
            device.arrived = true;
            device.time = event.time;
            device.order = order++;
            const QByteArray &d = event.data;
            device.description.vendorId = uint16_t(uint8_t(d[8]) | (uint8_t(d[9]) << 8));
            device.description.productId = uint16_t(uint8_t(d[10]) | (uint8_t(d[11]) << 8));
            device.description.releaseNumber = uint16_t(uint8_t(d[12]) | (uint8_t(d[13]) << 8));
            device.description.manufacturerStringIndex = uint8_t(d[14]);
            device.description.productStringIndex = uint8_t(d[15]);
            device.description.serialNumberStringIndex = uint8_t(d[16]);
            if ((submit.record.id >> 48) == kIdMark)
                device.markedLocation = uint32_t(submit.record.id >> 16);
            atAddress.push_back(device);
        }
        if (atAddress.empty()) {
            ++withoutArrival;
            continue;
        }
        Device &device = atAddress.back();
        if (event.time < device.time) {
            // The pcap's clock ran back: the transfer is put at its device's arrival, in the pcap's order.
            event.time = device.time;
            ++beforeArrival;
        }
        if (event.transferType == CaptureTransferType::Control && event.in && event.setup.bmRequestType == 0x80
            && event.setup.bRequest == 6 && (event.setup.wValue >> 8) == 2 && event.result == kIOReturnSuccess) {
            uint8_t configuration = device.description.configurationValue;
            std::vector<CaptureInterface> interfaces = parseConfiguration(event.data, &configuration);
            if (interfaces.size() >= device.description.interfaces.size()) {
                device.description.interfaces = std::move(interfaces);
                device.description.configurationValue = configuration;
            }
        }
        device.transfers.push_back(std::move(event));
    }
    if (status == PCAP_ERROR)
        return fail(QStringLiteral("cannot be read to its end (%1)").arg(QString::fromLocal8Bit(pcap_geterr(pcap.get()))));

    // The printers, each at a location: its own when the pcap is ours (the mark in its URB ids). A
    // printer in a pcap made elsewhere takes the place of the one before it of the same identity
    // on its bus when that one was gone by the time it arrived (a printer that restarts comes back
    // at another address): that one began no exchange from then on, and what its serial number
    // string said, if read, is the same. Any other printer is given a location of its own, from its bus
    // and device address, so that printers present together are never taken for one (nor two that
    // a pcap gives one mark while both are busy).
    struct Found {
        Device device;
        uint32_t location = 0;
        uint16_t bus = 0;
        uint8_t devnum = 0;
    };
    std::vector<Found> printers;
    qsizetype notPrinters = 0;
    for (auto &[address, list] : devices) {
        for (Device &device : list) {
            const bool printer = std::any_of(device.description.interfaces.begin(), device.description.interfaces.end(),
                                             [](const CaptureInterface &i) { return i.interfaceClass == 7; });
            if (printer)
                printers.push_back(Found{std::move(device), 0, address.first, address.second});
            else
                ++notPrinters;
        }
    }
    std::sort(printers.begin(), printers.end(), [](const Found &a, const Found &b) { return a.device.order < b.device.order; });

    // The serial number string a device gave when it was asked for the one its descriptor names.
    const auto serialNumberOf = [](const Device &device) {
        const uint8_t index = device.description.serialNumberStringIndex;
        for (const CaptureEvent &transfer : device.transfers) {
            if (index != 0 && transfer.transferType == CaptureTransferType::Control && transfer.setup.bmRequestType == 0x80
                && transfer.setup.bRequest == 6 && transfer.setup.wValue == uint16_t(0x0300 | index)
                && transfer.result == kIOReturnSuccess && transfer.data.size() > 2)
                return transfer.data.mid(2);
        }
        return QByteArray();
    };
    struct Place {
        uint32_t location = 0;
        QByteArray serial;
    };
    std::vector<Place> places;
    std::map<std::tuple<uint16_t, uint16_t, uint16_t>, std::vector<size_t>> placesByIdentity;
    std::map<uint32_t, double> busyUntil;  // a location's printer began its last exchange then
    std::set<uint32_t> taken;              // every location given, and every mark, so none is given twice
    std::map<uint16_t, uint32_t> nextSpare;
    for (const Found &found : printers) {
        if (found.device.markedLocation)
            taken.insert(found.device.markedLocation);
    }
    for (Found &found : printers) {
        const Device &device = found.device;
        // The last exchange it began that found it there (one that found no device shows it gone).
        double ends = device.time;
        for (const CaptureEvent &transfer : device.transfers) {
            if (transfer.result != kIOReturnNoDevice)
                ends = std::max(ends, transfer.time);
        }
        const auto freeAtArrival = [&](uint32_t location) {
            const auto busy = busyUntil.find(location);
            return busy == busyUntil.end() || busy->second < device.time;
        };
        if (device.markedLocation && freeAtArrival(device.markedLocation)) {
            found.location = device.markedLocation;
            busyUntil[found.location] = ends;
            continue;
        }
        const QByteArray serial = serialNumberOf(device);
        std::vector<size_t> &sameIdentity =
            placesByIdentity[std::make_tuple(found.bus, device.description.vendorId, device.description.productId)];
        Place *previous = nullptr;
        if (!device.markedLocation) {
            for (const size_t index : sameIdentity) {
                Place &place = places[index];
                if (freeAtArrival(place.location) && (place.serial.isEmpty() || serial.isEmpty() || place.serial == serial)
                    && (!previous || busyUntil[place.location] > busyUntil[previous->location]))
                    previous = &place;
            }
        }
        if (previous) {
            found.location = previous->location;
            busyUntil[found.location] = ends;
            if (!serial.isEmpty())
                previous->serial = serial;
            continue;
        }
        // Bus in the top byte, the device address below it; should that be taken (an address given
        // again), one of the spare locations of the bus, which no address gives (bit 23 set).
        const uint32_t bus = uint32_t(found.bus & 0xFF) << 24;
        uint32_t location = bus | (uint32_t(found.devnum & 0x7F) << 16);
        while (taken.count(location))
            location = bus | 0x00800000u | (++nextSpare[found.bus] & 0x007FFFFFu);
        taken.insert(location);
        found.location = location;
        busyUntil[location] = ends;
        sameIdentity.push_back(places.size());
        places.push_back(Place{location, serial});
    }

    Capture capture;
    capture.header.program = QStringLiteral("KVX Printer Utility");
    capture.header.programVersion = QStringLiteral(KVX_VERSION_STRING);
    capture.header.bus = QStringLiteral("pcap");
    double first = 0;
    bool haveFirst = false;
    for (const Found &found : printers) {
        if (!haveFirst || found.device.time < first)
            first = found.device.time;
        haveFirst = true;
    }
    capture.header.started = QDateTime::fromMSecsSinceEpoch(qint64(first * 1000), Qt::UTC).toString(Qt::ISODateWithMs);

    std::vector<CaptureEvent> events;
    for (size_t i = 0; i < printers.size(); ++i) {
        const Found &found = printers[i];
        const uint32_t number = uint32_t(i + 1);
        CaptureEvent arrival;
        arrival.kind = CaptureEventKind::Arrival;
        arrival.device = number;
        arrival.arrival = found.device.description;
        arrival.arrival.location = found.location;
        arrival.time = found.device.time - first;
        events.push_back(arrival);
        double last = arrival.time;
        for (CaptureEvent transfer : found.device.transfers) {
            transfer.device = number;
            transfer.time -= first;
            last = std::max(last, transfer.time);
            events.push_back(std::move(transfer));
        }
        // It leaves when it comes back at the same location, or where its transfers found no device.
        std::optional<double> departure;
        for (size_t j = i + 1; j < printers.size(); ++j) {
            if (printers[j].location == found.location) {
                departure = std::max(last + 1e-6, printers[j].device.time - first);
                break;
            }
        }
        if (!departure && !found.device.transfers.empty() && found.device.transfers.back().result == kIOReturnNoDevice)
            departure = found.device.transfers.back().time - first;
        if (departure) {
            CaptureEvent leaving;
            leaving.kind = CaptureEventKind::Departure;
            leaving.device = number;
            leaving.time = *departure;
            events.push_back(leaving);
        }
    }
    // In time order; at the same time an arrival goes first and a departure last.
    const auto rank = [](const CaptureEvent &e) {
        return e.kind == CaptureEventKind::Arrival ? 0 : e.kind == CaptureEventKind::Departure ? 2 : 1;
    };
    std::stable_sort(events.begin(), events.end(), [&](const CaptureEvent &a, const CaptureEvent &b) {
        return a.time != b.time ? a.time < b.time : rank(a) < rank(b);
    });
    // What a capture cannot say is refused here, rather than written into a file that cannot be read.
    if (!events.empty() && events.back().time > kCaptureMaxSeconds)
        return fail(QStringLiteral("its printers' records span more than %1 seconds").arg(kCaptureMaxSeconds, 0, 'f', 0));
    if (qsizetype(events.size()) > kCaptureMaxEvents)
        return fail(QStringLiteral("it makes more than %1 events").arg(kCaptureMaxEvents));
    capture.events = std::move(events);

    if (notes) {
        if (notPrinters)
            notes->append(QStringLiteral("%1 devices without a printer interface were left out").arg(notPrinters));
        if (withoutArrival)
            notes->append(QStringLiteral("%1 transfers of devices whose arrival is not in the capture were left out "
                                         "(start the capture, then plug the printer in)")
                              .arg(withoutArrival));
        if (unpaired)
            notes->append(QStringLiteral("%1 records without their submission or completion were left out").arg(unpaired));
        if (overlong)
            notes->append(QStringLiteral("%1 transfers whose completion came more than %2 seconds after their submission "
                                         "were cut to that")
                              .arg(overlong)
                              .arg(kCaptureMaxDurationMs / 1000, 0, 'f', 0));
        if (beforeArrival)
            notes->append(QStringLiteral("%1 transfers dated before their device's arrival (the pcap's clock ran back) "
                                         "were put at the arrival")
                              .arg(beforeArrival));
    }
    if (printers.empty())
        return fail(QStringLiteral("it holds no printer's arrival (start the capture, then plug the printer in)"));
    return capture;
}

}  // namespace

std::optional<Capture> readUsbmonPcap(const QString &path, QString *error, QStringList *notes)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = path + QStringLiteral(": ") + message;
        return std::nullopt;
    };
    // Without waiting: a FIFO named as the pcap is refused, not read until someone writes to it.
    RegularFile file = RegularFile::open(path, O_RDONLY, LinkAtPlace::Follow);
    if (!file.isOpen())
        return fail(file.problemText());
    if (qint64(file.status().st_size) > kCaptureMaxFileBytes)
        return fail(QStringLiteral("larger than %1 MiB").arg(kCaptureMaxFileBytes / (1024 * 1024)));
    FILE *stream = ::fdopen(file.handle(), "rb");
    if (!stream)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    file.release();  // the stream has it now
    return readUsbmonStream(stream, path, error, notes);
}

std::optional<Capture> parseUsbmonPcap(const QByteArray &bytes, QString *error, QStringList *notes)
{
    const QString name = QStringLiteral("pcap");
    if (bytes.isEmpty()) {
        if (error)
            *error = name + QStringLiteral(": not a pcap file (it is empty)");
        return std::nullopt;
    }
    // fmemopen only reads the bytes; the cast is its signature's.
    FILE *stream = ::fmemopen(const_cast<char *>(bytes.constData()), size_t(bytes.size()), "rb");
    if (!stream) {
        if (error)
            *error = name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    return readUsbmonStream(stream, name, error, notes);
}
