#!/usr/bin/env bash
# `systemd-analyze verify` on kvx-printer-watch.service: its syntax, its settings and that what it
# runs exists. The unit runs /usr/bin/kvxctl; the copy checked here runs the kvxctl of this build
# instead, and finds kvxctl(1) (its Documentation=) in the source tree, so the check needs nothing
# installed. It needs no running systemd: only the tool (package systemd).
# Usage: verify-unit.sh KVXCTL SOURCE_DIR. Exit 77 (skipped) when systemd-analyze is not installed.
set -uo pipefail
kvxctl=$1
source=$2
unit=$source/packaging/systemd/kvx-printer-watch.service

if ! command -v systemd-analyze >/dev/null; then
  echo "SKIPPED: systemd-analyze is not installed (package systemd; scripts/install-deps.sh installs it)"
  exit 77
fi
[ -x "$kvxctl" ] || { echo "FAILED: $kvxctl is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/man/man1"
cp "$source/packaging/man/kvxctl.1" "$work/man/man1/"
grep -q '^ExecStart=/usr/bin/kvxctl watch --textfile ' "$unit" || { echo "FAILED: the unit does not run /usr/bin/kvxctl watch --textfile" >&2; exit 1; }
sed "s|^ExecStart=/usr/bin/kvxctl |ExecStart=$kvxctl |" "$unit" >"$work/kvx-printer-watch.service"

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
echo "kvx-printer-watch.service verifies"
