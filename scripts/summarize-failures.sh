#!/usr/bin/env bash
# Prints, for every test that failed in the given build directories, the lines that say why: the
# GoogleTest failure messages and the sanitizer reports. The tests log a lot, so in a long run these
# lines are otherwise buried in the middle of the output; printed last they are the first thing read.
#
#   scripts/summarize-failures.sh build build-asan build-tsan
set -uo pipefail

for dir in "$@"; do
  failed="$dir/Testing/Temporary/LastTestsFailed.log"
  log="$dir/Testing/Temporary/LastTest.log"
  [ -s "$failed" ] && [ -f "$log" ] || continue
  while IFS= read -r entry; do
    name=${entry#*:}
    echo "--- $dir: $name"
    # The test's block in the log runs from its "Test: NAME" line to its end-time line.
    awk -v name="$name" '
      BEGIN { inside = 0; printed = 0; budget = 0 }
      $0 ~ ("^[0-9]+/[0-9]+ Test: " name "$") { inside = 1; next }
      inside && $0 ~ ("^\"" name "\" end time") { inside = 0 }
      !inside || /^Command: / { next }
      printed >= 120 { next }
      /: Failure$/ || /WARNING: ThreadSanitizer/ || /ERROR: AddressSanitizer/ || /ERROR: LeakSanitizer/ \
        || /runtime error:/ || /^Test time/ || /Timeout/ || /Test Failed/ { budget = /Sanitizer/ ? 30 : 8 }
      /^SUMMARY: / || /^\[  FAILED  \]/ { print; printed++; next }
      budget > 0 { print; printed++; budget-- }
    ' "$log"
  done < "$failed"
done
