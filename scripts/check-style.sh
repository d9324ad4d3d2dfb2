#!/usr/bin/env bash
# Checks the C++ files a change touched: clang-format (.clang-format) says how the lines the change
# touched differ from the project's style (git clang-format --diff; whole files that were formatted
# stay so), and clang-tidy (.clang-tidy: bugprone, performance) what it finds in them, with the
# compile commands of the default build (build/compile_commands.json; build once first).
#
# usage: scripts/check-style.sh [BASE]   files changed since BASE (default: origin/main, else HEAD~1),
#                                        and those changed in the working tree
# Exits 1 when either tool found something.
set -uo pipefail
cd "$(dirname "$0")/.."

base=${1:-}
if [ -z "$base" ]; then
  if git rev-parse -q --verify origin/main >/dev/null; then base=origin/main; else base=HEAD~1; fi
fi
mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } \
  | sort -u | grep -E '^(src|app|cli|emulator|tests|bench|fuzz)/')
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ file changed since $base"
  exit 0
fi

status=0
echo "=== clang-format (the changed lines of ${#files[@]} files)"
formatting=$(git clang-format --quiet --diff "$base" -- "${files[@]}" 2>/dev/null)
if [ -n "$formatting" ] && [ "$formatting" != "no modified files to format" ]; then
  echo "$formatting"
  echo "  (git clang-format $base applies it)"
  status=1
fi

echo "=== clang-tidy"
if [ ! -f build/compile_commands.json ]; then
  echo "  build/compile_commands.json is missing: run cmake --preset default first" >&2
  exit 1
fi
sources=()
for file in "${files[@]}"; do
  [[ $file == *.cpp ]] && sources+=("$file")
done
if [ ${#sources[@]} -gt 0 ] && ! clang-tidy -p build --quiet "${sources[@]}" 2>/dev/null | grep -E "warning:|error:" ; then
  :
elif [ ${#sources[@]} -gt 0 ]; then
  status=1
fi
exit $status
