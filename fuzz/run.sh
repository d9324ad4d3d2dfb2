#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (in build-fuzz/) and runs each for SECONDS
# (default 5), starting from its committed seeds. Fails when a target finds anything: a crash, a
# sanitizer report, a broken expectation, a leak or an input that runs longer than 10 seconds. The
# input that did it is left in build-fuzz/findings/.
#
#   fuzz/run.sh [SECONDS] [TARGET...]     e.g. fuzz/run.sh 3, fuzz/run.sh 60 srecord_diff
#
# Environment: FUZZ_RUNS=N stops each target after N executions instead (SECONDS still bounds it),
# FUZZ_JOBS=N builds with N jobs (default 2), FUZZ_BUILD_DIR=DIR builds there instead of build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-5}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "fuzz/run.sh: SECONDS is a whole number of seconds, not '$seconds' (usage: fuzz/run.sh [SECONDS] [TARGET...])" >&2
  exit 2
fi
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

# Every target, in the order they run, with the dictionary (fuzz/dict/NAME.dict) it mutates with.
target_dictionaries=(
  fuzz_device_id:deviceid fuzz_usb_descriptors:usb fuzz_reply_reader:reply fuzz_srecord_diff:srecord
  fuzz_package_report:package fuzz_sim_setup:simsetup fuzz_models_conf:simsetup
  fuzz_kvxctl_options:simsetup fuzz_frame_parser:frame fuzz_capture:capture fuzz_pcap:pcap
)
declare -A dictionary=()
all_targets=()
for pair in "${target_dictionaries[@]}"; do
  all_targets+=("${pair%%:*}")
  dictionary[${pair%%:*}]=${pair#*:}
done
targets=()
for target in "$@"; do targets+=("fuzz_${target#fuzz_}"); done  # "srecord_diff" names fuzz_srecord_diff
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  if [ -z "${dictionary[$target]:-}" ]; then
    echo "fuzz/run.sh: no target $target; the targets are: ${all_targets[*]}" >&2
    exit 2
  fi
done

compiler=${FUZZ_CXX:-clang++}
if ! command -v "$compiler" >/dev/null; then
  echo "fuzz/run.sh: $compiler not found; scripts/install-deps.sh installs clang" >&2
  exit 1
fi
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S fuzz -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
fi
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "${targets[@]}"

# Qt keeps some allocations for the life of the process on purpose; they are not the targets' leaks.
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

mkdir -p "$build/findings"
status=0
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  work=$build/corpus/$name
  mkdir -p "$work"
  runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  log=$build/findings/$name.log
  echo "=== $target: ${seconds}s"
  if "$build/$target" "$work" "$root/fuzz/corpus/$name" \
      -dict="$root/fuzz/dict/${dictionary[$target]}.dict" \
      -max_total_time="$seconds" "${runs[@]}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/findings/$name-" -print_final_stats=1 >"$log" 2>&1; then
    # The last status line: executions, coverage (cov: edges, ft: features), corpus size.
    grep -E '^#[0-9]+' "$log" | tail -1 || true
  else
    status=1
    echo "*** $target found a problem (log: $log):" >&2
    grep -E -A30 'ERROR|expectation failed|disagrees' "$log" | head -60 >&2 || tail -40 "$log" >&2
  fi
done
if [ $status -ne 0 ]; then
  echo "fuzz/run.sh: findings in $build/findings" >&2
fi
exit $status
