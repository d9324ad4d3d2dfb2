#!/usr/bin/env bash
# Runs a test program under a Wayland compositor of its own: weston with its headless backend (no
# screen needed), in a runtime directory of its own, and Qt's wayland platform. The compositor ends
# with the program. Fails when weston or Qt's Wayland platform plugin is missing (scripts/install-deps.sh
# installs both), or when the compositor does not come up within ten seconds.
#
# usage: run-under-weston.sh PROGRAM [ARGS...]
set -uo pipefail

if ! command -v weston >/dev/null; then
  echo "FAIL: weston is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/kvx-wayland.XXXXXX")
chmod 700 "$runtime"
socket=kvx-test
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=$socket --width=1280 --height=900 \
  --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 50); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then break; fi
  sleep 0.2
done
if [ ! -S "$runtime/$socket" ]; then
  echo "FAIL: weston did not start; its log:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
