#!/usr/bin/env python3
"""Generates the synthetic demo firmware package for emulated printers.

The files are stand-ins with the package's exact names: a Motorola S-record firmware image whose S0
header record names the image's version (the file name without its extension), and two color tables
(a header and a 17x17x17 RGB lookup grid) per model. Nothing here is real printer firmware; the
package is only put on the search path together with the simulated bus.

    generate.py            write the files next to this script
    generate.py --check    verify that the files on disk are exactly what this script generates
"""

import hashlib
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent

# Model word, firmware version, color-table version, image data size (bytes), load address.
PACKAGES = [
    ("QX10", "0130", "0130", 8192 + 5, 0x00010000),
    ("QX20", "0130", "0130", 8192 + 11, 0x00010000),
    ("QX-TM1", "0110", "0100", 6144 + 2, 0x00020000),
]

RECORD_DATA_BYTES = 32
GRID = 17
LINE_END = b"\r\n"


def byte_stream(seed: str, length: int) -> bytes:
    """Deterministic pseudo-random bytes (SHA-256 in counter mode), the same on every machine."""
    out = bytearray()
    counter = 0
    while len(out) < length:
        out += hashlib.sha256(f"{seed}:{counter}".encode("ascii")).digest()
        counter += 1
    return bytes(out[:length])


def srecord(record_type: int, address: int, data: bytes) -> bytes:
    address_size = {0: 2, 1: 2, 2: 3, 3: 4, 5: 2, 6: 3, 7: 4, 8: 3, 9: 2}[record_type]
    body = bytes([address_size + len(data) + 1]) + address.to_bytes(address_size, "big") + data
    checksum = 0xFF - (sum(body) & 0xFF)
    return b"S%d" % record_type + (body + bytes([checksum])).hex().upper().encode("ascii")


def firmware_image(model: str, version: str, size: int, load_address: int) -> bytes:
    name = f"{model}_{version}"
    data = byte_stream("firmware:" + name, size)
    records = [srecord(0, 0, name.encode("ascii"))]
    count = 0
    for offset in range(0, len(data), RECORD_DATA_BYTES):
        records.append(srecord(3, load_address + offset, data[offset:offset + RECORD_DATA_BYTES]))
        count += 1
    records.append(srecord(5, count, b""))
    records.append(srecord(7, load_address, b""))
    return b"".join(record + LINE_END for record in records)


def color_table(model: str, slot: int, version: str) -> bytes:
    """A header and a 17x17x17 RGB grid: a gentle, model- and slot-specific tone curve."""
    name = f"{model}_{slot}_{version}.cwd".upper().encode("ascii")
    header = b"KVXCWD" + bytes([1, 0]) + slot.to_bytes(2, "big") + bytes([GRID, 3]) + name.ljust(32, b"\0")
    lift = 6 if slot == 300 else 10
    tint = sum(model.encode("ascii")) % 5
    grid = bytearray()
    for r in range(GRID):
        for g in range(GRID):
            for b in range(GRID):
                for channel, index in enumerate((r, g, b)):
                    linear = index * 255 // (GRID - 1)
                    # A lifted mid-tone: 0 and 255 stay put, the middle rises by up to `lift`.
                    curved = linear + lift * linear * (255 - linear) // (127 * 128)
                    if channel == 2:
                        curved -= tint * linear * (255 - linear) // (127 * 128)
                    grid.append(max(0, min(255, curved)))
    return header + bytes(grid)


def package_files() -> dict:
    files = {}
    for model, fw_version, table_version, size, load_address in PACKAGES:
        files[f"{model}_{fw_version}.fw"] = firmware_image(model, fw_version, size, load_address)
        for slot in (300, 600):
            files[f"{model}_{slot}_{table_version}.cwd"] = color_table(model, slot, table_version)
    return files


def host_accepts(image: bytes) -> bool:
    """The host's S-record rule: every non-empty line (split at any line break) is 'S', a digit, a
    hexadecimal count equal to (length - 4) // 2 and a checksum 0xFF - (sum mod 256) over the count
    and the address and data bytes. The text is read up to its first zero byte and must be UTF-8."""
    text = image.split(b"\0", 1)[0].decode("utf-8")
    for line in text.splitlines():
        raw = line.encode("utf-8")
        if not raw:
            continue
        if len(raw) < 4 or raw[0:1] != b"S" or not raw[1:2].isdigit():
            return False
        count = int(raw[2:4], 16)
        if count != (len(raw) - 4) // 2 or count == 0:
            return False
        pairs = [int(raw[i:i + 2], 16) for i in range(4, 4 + 2 * count, 2)]
        if pairs[-1] != 0xFF - ((count + sum(pairs[:-1])) & 0xFF):
            return False
    return True


def main() -> int:
    files = package_files()
    for name, content in files.items():
        if name.endswith(".fw") and not host_accepts(content):
            print(f"{name}: fails the host's S-record check", file=sys.stderr)
            return 1
    if "--check" in sys.argv[1:]:
        stale = [name for name, content in files.items()
                 if not (HERE / name).is_file() or (HERE / name).read_bytes() != content]
        for name in stale:
            print(f"{name}: differs from what generate.py makes; run firmware/demo/generate.py", file=sys.stderr)
        return 1 if stale else 0
    for name, content in files.items():
        (HERE / name).write_bytes(content)
        print(f"{name}: {len(content)} bytes, sha1 {hashlib.sha1(content).hexdigest()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
