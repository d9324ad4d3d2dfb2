#!/usr/bin/env bash
# The soak: one watch (the machinery of `kvxctl watch --textfile --json`, in one process) on the
# simulated bus through 10,000 printer arrivals and departures and 200 full firmware updates. Prints
# its resident memory, open descriptors and threads after a warm-up and at the end (goal: flat,
# growth under 1 MiB, no descriptor, no thread) and the time it took.
#
#   bench/soak.sh                 the whole soak (some minutes)
#   bench/soak.sh --smoke         a few seconds of it: checks that it runs (the tests run this)
#   --arrivals N --updates N      another amount of work
#   --polls SECONDS               the poll soak instead: sixteen printers asked by the status watch for
#                                 SECONDS (the long run: --polls 3600), every --poll-interval (default 1 s)
#   --build-dir DIR               the build to use (default: build, the default preset's)
#   -v                            the log's INFO lines on stderr
#   --no-build                    use the build as it is
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build_dir="$root/build"
build=1
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) args+=(--smoke) ;;
    -v) args+=(-v) ;;
    --arrivals|--updates|--polls|--poll-interval)
      [ $# -ge 2 ] || { echo "bench/soak.sh: $1 needs a number" >&2; exit 2; }
      args+=("$1" "$2"); shift ;;
    --build-dir)
      [ $# -ge 2 ] || { echo "bench/soak.sh: --build-dir needs a directory" >&2; exit 2; }
      build_dir="$2"; shift ;;
    --no-build) build=0 ;;
    *) echo "usage: bench/soak.sh [--smoke] [-v] [--arrivals N] [--updates N] [--polls SECONDS [--poll-interval SECONDS]] [--build-dir DIR] [--no-build]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  if [ ! -f "$build_dir/build.ninja" ]; then
    (cd "$root" && cmake --preset default >/dev/null)
  fi
  cmake --build "$build_dir" --target kvx_soak -j"${KVX_BENCH_JOBS:-2}" >/dev/null
fi
program="$build_dir/soak/kvx_soak"
[ -x "$program" ] || { echo "bench/soak.sh: $program is not built" >&2; exit 1; }
exec "$program" "${args[@]}"
