#!/usr/bin/env bash
# Builds the benchmarks (the `bench` preset, an optimised build), makes their inputs and prints one
# table: figure, this project, the reference measured in the same run, their ratio, the goal.
#
#   bench/run.sh            the figures (a few minutes)
#   bench/run.sh --smoke    every figure once, minimal time: checks that the benchmarks run
#   --no-window             leave out the window's idle figure (saves building the application)
#   --no-build              measure build-bench as it is (e.g. figures of an earlier state)
#
# Figures of work on one thread (the check, the frame, the digest, verify-package against srec_info)
# are CPU time, so that other load on a shared machine does not count against either side; the
# probe, the main thread and the idle figures are wall-clock time. The main thread's stall also shows
# the main thread's own CPU time within it: on a loaded machine the rest is the scheduler's. The
# emulated bus of the probe serves transfers back to back from one timeline, as a host controller
# does; the transfer figure also shows what the write took beyond the arrival of its bytes.
#
# References: a memchr scan of the image's line breaks (the floor of any line-based check),
# srec_info (package srecord) on the same image, one memcpy of the frame's payload, libcrypto's
# HMAC-SHA1, the emulated device time of the probe, the emulated printer's set bulk rate, one printer's
# peak memory for sixteen printers holding the same package, a sleeping process for the idle figures,
# the same watch with the status watch off for the CPU of polling, and the link time of a poll's two
# frames for how long a poll keeps the interface from a print job.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
smoke=0
build=1
targets=(kvx_bench kvx_bench_inputs kvxctl kvx-printer-utility)
for arg in "$@"; do
  case "$arg" in
    --smoke) smoke=1 ;;
    --no-window) targets=(kvx_bench kvx_bench_inputs kvxctl) ;;
    --no-build) build=0 ;;
    *) echo "usage: bench/run.sh [--smoke] [--no-window] [--no-build]" >&2; exit 2 ;;
  esac
done

cd "$root"
if [ "$build" = 1 ]; then
  cmake --preset bench >/dev/null
  cmake --build build-bench --target "${targets[@]}" -j"${KVX_BENCH_JOBS:-2}" >/dev/null
fi

# The reference of the verify-package figure: srec_info, from Debian's srecord package.
if ! command -v srec_info >/dev/null; then
  echo "bench/run.sh: srec_info (package srecord) is missing; installing it for the verify-package reference" >&2
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y srecord >/dev/null 2>&1 || true
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo -n apt-get install -y srecord >/dev/null 2>&1 || true
  fi
  command -v srec_info >/dev/null \
    || echo "bench/run.sh: srec_info could not be installed; the verify-package row has no reference (apt-get install srecord)" >&2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kvx-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
build-bench/bench/kvx_bench_inputs "$work/package"

min_time=0.5
whole_runs=5
idle_seconds=10
if [ "$smoke" = 1 ]; then
  min_time=0.01
  whole_runs=1
  idle_seconds=1
fi

build-bench/bench/kvx_bench --benchmark_min_time="$min_time" --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >"$work/bench.txt" 2>"$work/bench.err" || { cat "$work/bench.err" >&2; exit 1; }

WINDOW="$([ "${#targets[@]}" = 4 ] && echo 1 || echo 0)" KVX_ROOT="$root" WORK="$work" WHOLE_RUNS="$whole_runs" IDLE_SECONDS="$idle_seconds" python3 - <<'PY'
import json, os, shutil, signal, statistics, subprocess, time

root = os.environ["KVX_ROOT"]
work = os.environ["WORK"]
whole_runs = int(os.environ["WHOLE_RUNS"])
idle_seconds = float(os.environ["IDLE_SECONDS"])
kvxctl = os.path.join(root, "build-bench/cli/kvxctl")
window = os.path.join(root, "build-bench/app/kvx-printer-utility")
image = os.path.join(work, "package/QX10_0130.fw")

with open(os.path.join(work, "bench.json")) as f:
    # "BM_Probe64/0/iterations:3/real_time" is known as "BM_Probe64/0".
    runs = {"/".join(part for part in b["name"].split("/") if part != "real_time" and not part.startswith("iterations:")): b
            for b in json.load(f)["benchmarks"]}

def bench(name):
    return runs.get(name)

def gbps(name):
    b = bench(name)
    return b["bytes_per_second"] / 1e9 if b else None

def ms(name, clock="cpu_time"):
    b = bench(name)
    if not b:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[clock] * scale

def median_cpu_seconds(command):
    """The median CPU time (user + system) of whole runs of the command."""
    times = []
    for _ in range(whole_runs):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            return None, process.returncode
        times.append(usage.ru_utime + usage.ru_stime)
    return statistics.median(times), 0

def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total

def while_running(command, seconds, reading, env=None):
    """How much of `reading(pid)` a running command adds per second over a window of the seconds,
    taken once its start settled (arrivals, probes, and the window's one wait of 3 s for a serial
    number to name a printer in a notice); the command is stopped as systemd would afterwards."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        time.sleep(5)
        if process.poll() is not None:
            return None
        before, start = reading(process.pid), time.monotonic()
        time.sleep(seconds)
        return (reading(process.pid) - before) / (time.monotonic() - start)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

def idle_wakeups(command, env=None):
    """Wake-ups per second of an idle process: its threads' context switches over the window."""
    return while_running(command, idle_seconds, context_switches, env)

rows = []
def row(figure, ours, reference, ratio, goal, ok):
    verdict = "" if ok is None else ("met" if ok else "NOT MET")
    rows.append((figure, ours, reference, ratio, goal, verdict))

def fmt(value, unit, digits=2):
    return "n/a" if value is None else f"{value:.{digits}f} {unit}"

# S-record check in process.
ours, floor = gbps("BM_SRecordCheck"), gbps("BM_MemchrLineBreaks")
row("S-record check, 60 MiB image, in process (CPU)", fmt(ours, "GB/s"), fmt(floor, "GB/s") + " (memchr)",
    "n/a" if None in (ours, floor) else f"{ours / floor:.2f}x of floor", ">= 1 GB/s",
    None if ours is None else ours >= 1.0)

# Whole verify-package against srec_info.
verify, code = median_cpu_seconds([kvxctl, "--firmware-dir", os.path.join(work, "package"), "verify-package", "QX10", "--json"])
srec_info = shutil.which("srec_info")
reference = median_cpu_seconds([srec_info, image])[0] if srec_info else None
row("kvxctl verify-package (60 MiB package), whole process, CPU", fmt(verify, "s", 3) if verify is not None else f"failed (exit {code})",
    fmt(reference, "s", 3) + " (srec_info)" if reference is not None else "srec_info not installed",
    "n/a" if None in (verify, reference) else f"{reference / verify:.1f}x faster", ">= 15x faster",
    None if None in (verify, reference) else reference / verify >= 15)

# The printers' package in memory: every printer of a model holds its package, one copy for all.
def peak_rss_mib(command):
    """The peak resident memory of a whole run of the command, in MiB."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return usage.ru_maxrss / 1024 if os.waitstatus_to_exitcode(status) == 0 else None

def printers_list(count):
    setup = ",".join("QX10:location=%02x100000" % (0x30 + i) for i in range(count))
    return [kvxctl, "--simulate=" + setup, "--models", "QX10", "--firmware-dir", os.path.join(work, "package"), "list"]

one, sixteen = peak_rss_mib(printers_list(1)), peak_rss_mib(printers_list(16))
row("kvxctl list, 16 printers with the 60 MiB package: peak memory", fmt(sixteen, "MiB", 0), fmt(one, "MiB", 0) + " (1 printer)",
    "n/a" if None in (one, sixteen) else f"+{sixteen - one:.0f} MiB", "<= 1 printer + 16 MiB",
    None if None in (one, sixteen) else sixteen - one <= 16)

# Frame build.
ours, reference = ms("BM_FrameBuild8MB"), ms("BM_Memcpy8MB")
row("frame build, 8 MB payload", fmt(ours, "ms", 3), fmt(reference, "ms", 3) + " (memcpy)",
    "n/a" if None in (ours, reference) else f"{ours / reference:.2f}x", "<= 1.5x memcpy",
    None if None in (ours, reference) else ours / reference <= 1.5)

# Digest.
ours, reference = gbps("BM_DigestProduct"), gbps("BM_DigestOpenSSL")
row("HMAC-SHA1 of the 60 MiB image", fmt(ours, "GB/s"), fmt(reference, "GB/s") + " (libcrypto)",
    "n/a" if None in (ours, reference) else f"{ours / reference:.2f}x", ">= 0.5x libcrypto",
    None if None in (ours, reference) else ours / reference >= 0.5)

# Probe.
probe0 = bench("BM_Probe64/0")
if probe0:
    per = ms("BM_Probe64/0", "real_time") / probe0["printers"]
    row("probe 64 printers, 0 latency: own time per printer", fmt(per, "ms", 3), "-", "-", "<= 2 ms per printer", per <= 2.0)
else:
    row("probe 64 printers, 0 latency: own time per printer", "n/a", "-", "-", "<= 2 ms per printer", None)
probe125 = bench("BM_Probe64/125")
if probe125:
    total, device = ms("BM_Probe64/125", "real_time"), probe125["device_ms"]
    row("probe 64 printers, 125 us per transfer", fmt(total, "ms", 1), fmt(device, "ms", 1) + f" (device: {int(probe125['transfers'])} transfers)",
        f"{(total / device - 1) * 100:+.1f} %", "<= +5 % over device time", total <= 1.05 * device)
else:
    row("probe 64 printers, 125 us per transfer", "n/a", "-", "-", "<= +5 % over device time", None)

# Main thread.
stall = bench("BM_MainThreadStall32")
value = stall["longest_stall_ms"] if stall else None
own = stall.get("longest_stall_cpu_ms") if stall else None
row("main thread: longest stall, 32 printers arriving", fmt(value, "ms", 1) + ("" if own is None else f" ({own:.1f} ms its own work)"),
    "16.7 ms (one frame at 60 Hz)",
    "-" if value is None else f"{value / 16.7:.2f} frames", "< 16 ms", None if value is None else value < 16)

# Firmware transfer at a set bulk rate (the emulator's rate= setup key).
transfer = bench("BM_FirmwareTransfer")
if transfer:
    achieved, rate = transfer["achieved_rate"], transfer["set_rate"]
    beyond = transfer.get("beyond_link_ms")
    row("firmware image frame through an emulated printer at rate=1000000", fmt(achieved / 1e6, "MB/s", 3)
        + ("" if beyond is None else f" ({beyond:.1f} ms beyond the link)"),
        fmt(rate / 1e6, "MB/s", 3) + " (set rate)", f"{achieved / rate * 100:.1f} %", ">= 95 % of the rate", achieved >= 0.95 * rate)
else:
    row("firmware image frame through an emulated printer at rate=1000000", "n/a", "-", "-", ">= 95 % of the rate", None)

# Idle: with the status watch off (--poll 0), nothing at all runs.
sleeper = idle_wakeups(["sleep", str(int(idle_seconds) + 10)])
watch = idle_wakeups([kvxctl, "--simulate", "--poll", "0", "watch"])
row("idle kvxctl watch --poll 0: wake-ups", fmt(watch, "/s", 1), fmt(sleeper, "/s", 1) + " (sleep)", "-", "0 /s", None if watch is None else watch == 0)
if os.environ["WINDOW"] == "1" and os.path.exists(window):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    idle_window = idle_wakeups([window, "--simulate", "--poll", "0"], env)
    row("idle window --poll 0: wake-ups", fmt(idle_window, "/s", 1), fmt(sleeper, "/s", 1) + " (sleep)", "-", "0 /s",
        None if idle_window is None else idle_window == 0)
else:
    row("idle window --poll 0: wake-ups", "not built", "-", "-", "0 /s", None)

# The live status: what asking sixteen printers every second costs a booth machine.
def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime

def cpu_share(command, seconds):
    """The process's CPU time over the window as a share of one core."""
    return while_running(command, seconds, cpu_seconds)

booth = "--simulate=" + ",".join("QX30:location=%02x100000" % (0x30 + i) for i in range(16))
poll_window = 60 if whole_runs > 1 else 3
polled = cpu_share([kvxctl, booth, "--poll", "1", "watch"], poll_window)
unpolled = cpu_share([kvxctl, booth, "--poll", "0", "watch"], poll_window)
row(f"kvxctl watch, 16 printers asked every 1 s over {poll_window} s: CPU", fmt(None if polled is None else polled * 100, "% of a core", 3),
    fmt(None if unpolled is None else unpolled * 100, "%", 3) + " (--poll 0)", "-", "< 1 % of one core",
    None if polled is None else polled < 0.01)

# How long a poll keeps the interface from a print job: the open and close of each poll in a capture
# of a watch on an emulated printer with its realistic timing (20000 bytes/s on the link).
capture = os.path.join(work, "polls.jsonl")
subprocess.run([kvxctl, "--simulate=QX10:timing=realistic", "--models", "QX10", "--poll", "0.5", "--timeout",
                str(10 if whole_runs > 1 else 3), "--record", capture, "watch"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
holds, opened, outs = [], None, 0
try:
    with open(capture) as f:
        for line in f:
            event = json.loads(line)
            if event.get("event") == "operation" and event.get("operation") == "open":
                opened, outs = event["t"], 0
            elif event.get("event") == "transfer" and event.get("type") == "bulk" and event.get("dir") == "out":
                outs += 1
            elif event.get("event") == "operation" and event.get("operation") == "close" and opened is not None:
                if outs == 2:  # a poll: the status and the counter (the arrival's probe asks seven)
                    holds.append((event["t"] - opened) * 1000)
                opened = None
except (OSError, ValueError, KeyError):
    holds = []
hold = statistics.median(holds) if holds else None
link_ms = 2 * 32 / 20000 * 1000  # the two 32-byte frames at the set rate
row(f"a poll holds the interface (median of {len(holds)}, timing=realistic)", fmt(hold, "ms", 1),
    fmt(link_ms, "ms", 1) + " (its two frames on the link)", "-" if hold is None else f"{hold / link_ms:.1f}x",
    "<= 2x its frames' link time", None if hold is None else hold <= 2 * link_ms)

headers = ("figure", "this project", "reference (same run)", "ratio", "goal", "")
widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
print(line(headers))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
PY
