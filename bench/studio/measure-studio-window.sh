#!/usr/bin/env bash
# The studio window on the synthetic 100,000-track library under Xvfb (with a window manager, as on a
# desktop): time from start to the filled track table, frame times while scrolling the track table and
# the album grid a page at a time (p50, p95, max), and resident memory with the window up.
# Usage: bench/studio/measure-studio-window.sh [BUILD_DIR] [TRACKS] [PAGES]
set -euo pipefail
if [[ -z "${ZORV_BENCH_INSIDE_X:-}" ]]; then
    export ZORV_BENCH_INSIDE_X=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
build=$(cd "${1:-build}" && pwd)
tracks=${2:-100000}
pages=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null' EXIT
export PULSE_SERVER=unix:/nonexistent/zorvmusic-bench/native
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/Zorvantis/ZorvMusic"
"$build/bench/write_synthetic_library" "$XDG_DATA_HOME/Zorvantis/ZorvMusic" "$tracks" >/dev/null
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
"$build/bench/studio_window_bench" "$tracks" "$pages"
