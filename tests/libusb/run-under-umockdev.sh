#!/bin/sh
# Runs a test program with umockdev's preload (what umockdev-wrapper does).
# Usage: run-under-umockdev.sh TSAN_SUPPRESSIONS PROGRAM [ARGS...]
# AddressSanitizer refuses to start when another library is preloaded ahead of it unless told not to
# check the order. ThreadSanitizer takes the last suppressions file named, so it gets one holding the
# project's suppressions and this program's own (see tsan-umockdev.supp).
supp=$1
shift
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$supp"
exec umockdev-wrapper "$@"
