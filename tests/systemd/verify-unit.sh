#!/usr/bin/env bash
# `systemd-analyze verify` on kvx-printer-watch.service: its syntax, its settings and that what it
# runs exists. The unit runs the kvxctl of its install (<prefix>/bin, filled in when it is installed);
# the copy checked here runs the kvxctl of this build instead, and finds kvxctl(1) (its
# Documentation=) in the source tree, so the check needs nothing installed. It needs no running
# systemd: only the tool (package systemd). With the build directory, it also installs the unit under
# another prefix and checks that it names that prefix's kvxctl.
# Usage: verify-unit.sh KVXCTL SOURCE_DIR [BUILD_DIR]. Exit 77 (skipped) when systemd-analyze is not
# installed.
set -uo pipefail
kvxctl=$1
source=$2
build=${3:-}
unit=$source/packaging/systemd/kvx-printer-watch.service.in

if ! command -v systemd-analyze >/dev/null; then
  echo "SKIPPED: systemd-analyze is not installed (package systemd; scripts/install-deps.sh installs it)"
  exit 77
fi
[ -x "$kvxctl" ] || { echo "FAILED: $kvxctl is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/man/man1"
cp "$source/packaging/man/kvxctl.1" "$work/man/man1/"
grep -q '^ExecStart=@KVX_INSTALL_BINDIR@/kvxctl watch --textfile ' "$unit" || { echo "FAILED: the unit does not run <prefix>/bin/kvxctl watch --textfile" >&2; exit 1; }
sed "s|^ExecStart=@KVX_INSTALL_BINDIR@/kvxctl |ExecStart=$kvxctl |; s|@KVX_INSTALL_BINDIR@|/usr/bin|g" "$unit" >"$work/kvx-printer-watch.service"

if ! out=$(cd "$work" && MANPATH="$work/man" SYSTEMD_LOG_LEVEL=notice systemd-analyze verify ./kvx-printer-watch.service 2>&1); then
  echo "$out" >&2
  echo "FAILED: systemd-analyze verify rejects the unit" >&2
  exit 1
fi
# verify exits 0 on some complaints; any line it printed is one.
if [ -n "$out" ]; then
  echo "$out" >&2
  echo "FAILED: systemd-analyze verify complains about the unit" >&2
  exit 1
fi
for setting in Type=notify WatchdogSec= NoNewPrivileges=yes ProtectSystem=strict StateDirectory= SupplementaryGroups=lp; do
  grep -q "^$setting" "$unit" || { echo "FAILED: the unit lacks $setting" >&2; exit 1; }
done
if [ -n "$build" ]; then
  # Installed under /usr/local (as `cmake --install build --prefix /usr/local` does), the unit runs
  # /usr/local/bin/kvxctl, not a /usr/bin/kvxctl that is not there.
  prefix=$work/usr/local
  cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_COMPONENT=application -P "$build/packaging/cmake_install.cmake" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; echo "FAILED: the packaging files do not install" >&2; exit 1; }
  installed=$prefix/lib/systemd/system/kvx-printer-watch.service
  grep -qx "ExecStart=$prefix/bin/kvxctl watch --textfile /var/lib/prometheus/node-exporter" "$installed" \
    || { grep '^ExecStart' "$installed" >&2; echo "FAILED: the unit installed under $prefix does not run its kvxctl" >&2; exit 1; }
  if grep -q '@KVX_' "$installed"; then
    echo "FAILED: the installed unit still holds a placeholder" >&2
    exit 1
  fi
fi
echo "kvx-printer-watch.service verifies"
