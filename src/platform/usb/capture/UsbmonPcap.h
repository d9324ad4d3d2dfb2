#pragma once

// Captures in the form Wireshark and tcpdump use for USB on Linux: pcap (or pcapng, when reading) of
// usbmon records, link type USB Linux mmapped (220; 189 is read too). Each transfer is two records,
// its submission and its completion; a printer's arrival is written as the reads of its device and
// configuration descriptors the kernel makes when a device arrives, so the other way round finds it.
//
// usbmon has no place for a device's port: our own pcaps carry each printer's location in the URB
// id (with a mark that says so), and a printer in a pcap made elsewhere is given a location by its
// bus and device address, or takes the location of the printer of the same identity before it when
// that one's exchanges had ended by its arrival (a printer that restarts comes back at another
// address); printers present together never share one. A pcap has no departures: a printer leaves
// when another comes at its location, or after its transfers began to find no device. Only devices
// with a printer interface whose arrival is in the pcap are kept: start the capture, then plug the
// printer in.
//
// Both directions write only what the other reads back: a transfer that took longer than a capture
// says, or is dated before its device's arrival, is brought within (and a note says so); a capture
// that could not be read back at all is refused. A file is written whole or not at all (a new file
// takes the name's place), readable by its owner only.

#include "platform/usb/capture/CaptureFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Writes the capture; its number of records in *records. False with *error set, and the file at the
// path unchanged, when it cannot be written whole or would not be read back.
bool writeUsbmonPcap(const Capture &capture, const QString &path, QString *error, qsizetype *records = nullptr);

// Reads a usbmon pcap. Nothing, with *error set, when it is not one or cannot be read; *notes says
// what was left out (devices without a printer interface or without their arrival, unpaired records).
std::optional<Capture> readUsbmonPcap(const QString &path, QString *error, QStringList *notes);
// The same from bytes in memory ("pcap" begins an error).
std::optional<Capture> parseUsbmonPcap(const QByteArray &bytes, QString *error, QStringList *notes);

// Whether the file begins as a pcap or pcapng file does.
bool looksLikePcap(const QByteArray &firstBytes);
