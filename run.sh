#!/usr/bin/env bash
# Installs what is missing, builds, and starts KVX Printer Utility with the arguments given
# (e.g. ./run.sh --simulate). Without a display it says so and runs `kvxctl list` instead.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake --preset default >/dev/null
# Only the two programs: the tests are built by ./test.sh.
cmake --build --preset default --target kvx-printer-utility kvxctl

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/app/kvx-printer-utility "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running 'kvxctl $* list' instead." >&2
exec ./build/cli/kvxctl "$@" list
