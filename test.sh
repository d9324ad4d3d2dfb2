#!/usr/bin/env bash
# The whole suite: installs what is missing, builds, runs every test, then builds the core and its
# tests with AddressSanitizer+UndefinedBehaviorSanitizer and with ThreadSanitizer and runs them too.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh

jobs=$(nproc)
status=0

build_dir() {
  case $1 in default) echo build ;; *) echo "build-$1" ;; esac
}

run_suite() {
  local preset=$1
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: tests"
  # A list of failures left by an earlier run must not be summarized as this run's.
  rm -f "$(build_dir "$preset")/Testing/Temporary/LastTestsFailed.log"
  if ! ctest --preset "$preset" -j "$jobs"; then
    status=1
  fi
}

export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:${LSAN_OPTIONS:-}"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:second_deadlock_stack=1:${TSAN_OPTIONS:-}"

# Every shipped language has every text people see, translated.
echo "=== translations"
if ! ./scripts/check-translations.sh; then
  status=1
fi

run_suite default
run_suite asan
run_suite tsan

# A short fuzz smoke: every parser of outside input for a few seconds under libFuzzer.
echo "=== fuzz: every target for 3 seconds"
if ! fuzz/run.sh 3; then
  status=1
fi

if [ $status -ne 0 ]; then
  echo "=== Why the failed tests failed"
  ./scripts/summarize-failures.sh build build-asan build-tsan
  echo "Some tests failed." >&2
fi
exit $status
