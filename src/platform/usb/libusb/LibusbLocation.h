#pragma once

// Location ids of real USB devices, built the way the printer code knows them from the other
// platform: the bus number in the top byte, then one nibble per port from the root hub down
// (bus 0x14, port 2 → 0x14200000; bus 1, ports 2.3 → 0x01230000). The same port always gives the
// same id, so a printer that restarts on the same port keeps its keyUSBdevice.
//
// A nibble holds ports 1 to 15; a larger port number is stored as 15, and only the first six ports
// of a path fit (USB allows seven tiers below the root, which no printer setup reaches).

#include <QString>

#include <cstdint>

uint32_t usbLocationId(uint8_t busNumber, const uint8_t *ports, int portCount);

// The kernel's name for the same place ("1-2.3"), for log lines.
QString usbPortPathText(uint8_t busNumber, const uint8_t *ports, int portCount);
