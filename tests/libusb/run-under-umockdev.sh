#!/bin/sh
# Runs a test program with umockdev's preload. AddressSanitizer refuses to start when another
# library is preloaded ahead of it unless told not to check the order.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
exec umockdev-wrapper "$@"
