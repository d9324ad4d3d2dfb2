#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need. Idempotent: when all are
# present it only checks; it runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools libgl-dev
  libusb-1.0-0-dev libssl-dev
  # The support report's .tar.gz, and USB captures read and written as usbmon pcap; tshark checks them.
  libarchive-dev libpcap-dev tshark
  # sd_notify for kvxctl watch as a systemd service; systemd-analyze (package systemd) checks its unit.
  libsystemd-dev systemd
  libgtest-dev libgmock-dev libbenchmark-dev
  # srec_info, the reference of bench/run.sh's verify-package figure.
  srecord
  xvfb xauth x11-apps imagemagick
  # A second X client in the window tests (another application in front).
  libxcb1-dev
  # A Japanese font, so that the window's size in Japanese is measured with real glyphs.
  fonts-ipafont-gothic
  # The window under a Wayland compositor (headless) in the Wayland smoke test.
  weston qt6-wayland
  cups cups-client cups-bsd
  libumockdev-dev umockdev
  ccache dpkg-dev file lintian desktop-file-utils appstream man-db
  # promtool and node_exporter for the metrics tests. On a machine with systemd both packages also
  # enable their services (ports 9090 and 9100); stop them there if they are not wanted.
  prometheus prometheus-node-exporter
  clang libclang-rt-14-dev
  # The screen-reader test: the accessibility bus, a session bus to start it on, and a client that
  # reads the window's tree over AT-SPI. The desktop notification test runs in such a session bus too.
  at-spi2-core dbus dbus-daemon python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# tshark's package asks whether non-root users may capture; they need not, and nobody is there to answer.
echo "wireshark-common wireshark-common/install-setuid boolean false" | "${sudo_cmd[@]}" debconf-set-selections
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
