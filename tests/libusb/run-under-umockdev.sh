#!/bin/sh
# Runs a test program with umockdev's preload (what umockdev-wrapper does).
# AddressSanitizer refuses to start when another library is preloaded ahead of it unless told not to
# check the order. ThreadSanitizer gets this program's own suppressions (see tsan-umockdev.supp).
here=$(dirname "$0")
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$(cd "$here" && pwd)/tsan-umockdev.supp"
exec umockdev-wrapper "$@"
