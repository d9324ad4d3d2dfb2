#!/usr/bin/env bash
# Runs a test program the way a screen reader's user runs the window: on an X server (Xvfb), in a
# session bus of its own, with the accessibility bus (at-spi2-core) started on it. Exits 77 (the test
# is skipped) only when the accessibility bus cannot be started at all, after trying the usual ways.
#
# usage: run-with-accessibility-bus.sh PROGRAM [ARGS...]
set -uo pipefail

if [ -z "${KVX_INSIDE_SESSION_BUS:-}" ]; then
  for tool in dbus-run-session xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)" >&2
      exit 77
    fi
  done
  export KVX_INSIDE_SESSION_BUS=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher \
                 /usr/lib/x86_64-linux-gnu/at-spi-bus-launcher; do
  if [ -x "$candidate" ]; then launcher=$candidate; break; fi
done

bus_address() {
  dbus-send --session --print-reply=literal --reply-timeout=5000 --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' '
}

# The session bus starts the launcher on demand (its service file); when that does not answer, start
# it by hand and ask again, for up to ten seconds.
address=$(bus_address)
launcher_pid=""
if [ -z "$address" ] && [ -n "$launcher" ]; then
  "$launcher" --launch-immediately &
  launcher_pid=$!
fi
for _ in $(seq 1 50); do
  [ -n "$address" ] && break
  sleep 0.2
  address=$(bus_address)
done
if [ -z "$address" ]; then
  echo "SKIP: the accessibility bus (at-spi2-core's at-spi-bus-launcher) could not be started on the session bus" >&2
  exit 77
fi
echo "accessibility bus: $address" >&2

# Qt exposes its widgets over AT-SPI when a screen reader is running or when asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export QT_QPA_PLATFORM=xcb
export NO_AT_BRIDGE=0
"$@"
status=$?
if [ -n "$launcher_pid" ]; then kill "$launcher_pid" 2>/dev/null; fi
exit $status
