#!/usr/bin/env bash
# Start-up and idle figures of the desktop program, in an X server and on a session bus of its own:
#  - time from launching the process to the studio window's first frame, with an empty library and with
#    the synthetic 100,000-track library (and when the library arrived, relative to the same start);
#  - CPU used while idle with the studio shown and nothing playing, over IDLE_SECONDS (default 60), from
#    /proc.
# Usage: bench/startup/measure-startup.sh [BUILD_DIR] [RUNS]   (needs xvfb-run, dbus-run-session)
set -euo pipefail
if [[ -z "${ZORV_BENCH_INSIDE_SESSION:-}" ]]; then
    export ZORV_BENCH_INSIDE_SESSION=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" "$@"
fi

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
idle_seconds=${IDLE_SECONDS:-60}
program=$build/src/app/zorvmusic
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As the desktop entry starts the program: its heap on huge pages.
export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
export PULSE_SERVER=unix:/nonexistent/zorvmusic-bench/native
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

prepare_home() { # NAME TRACKS
    local home=$work/$1
    mkdir -p "$home/.local/share/Zorvantis/ZorvMusic"
    if (( $2 > 0 )); then
        "$build/bench/write_synthetic_library" "$home/.local/share/Zorvantis/ZorvMusic" "$2" >/dev/null
    fi
    echo "$home"
}

# Starts the program in HOME; prints "first-frame-ms library-ms pid" once both were traced.
launch() {
    local home=$1 trace=$work/trace.$RANDOM
    local start
    start=$(date +%s%N)
    HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
        ZORVMUSIC_TRACE_STARTUP=1 "$program" 2>"$trace" &
    local pid=$!
    for _ in $(seq 600); do
        if grep -q first-frame "$trace" && grep -q library-loaded "$trace"; then break; fi
        sleep 0.05
    done
    local frame library
    frame=$(awk '/first-frame/ {print $3}' "$trace")
    library=$(awk '/library-loaded/ {print $3}' "$trace")
    echo "$(( (frame - start) / 1000000 )) $(( (library - start) / 1000000 )) $pid"
}

stop() { kill "$1"; wait "$1" 2>/dev/null || true; }

for library in empty:0 synthetic:100000; do
    name=${library%%:*}
    home=$(prepare_home "$name" "${library##*:}")
    frames=() arrivals=()
    for _ in $(seq "$runs"); do
        read -r frame arrived pid < <(launch "$home")
        stop "$pid"
        frames+=("$frame") arrivals+=("$arrived")
    done
    median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    echo "$name library: first frame ${frames[*]} ms (median $(median "${frames[@]}")), library arrived ${arrivals[*]} ms (median $(median "${arrivals[@]}"))"
done

home=$work/synthetic
read -r _ _ pid < <(launch "$home")
sleep 5
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(cpu_ticks "$pid")
sleep "$idle_seconds"
after=$(cpu_ticks "$pid")
stop "$pid"
awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$idle_seconds" \
    'BEGIN { printf "idle with the studio shown (100,000 tracks): %.2f %% of one core over %d s\n", 100 * t / hz / s, s }'
