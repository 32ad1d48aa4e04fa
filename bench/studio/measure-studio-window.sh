#!/usr/bin/env bash
# The studio window on the synthetic 100,000-track library under Xvfb (with a window manager, as on a
# desktop): time from start to the filled track table (of a first start and of a later one), frame times
# while scrolling the track table and the album grid a page at a time (p50, p95, max), and resident
# memory with the window up.
# Usage: bench/studio/measure-studio-window.sh [BUILD_DIR] [TRACKS] [PAGES]
set -euo pipefail
source "$(dirname "$0")/fresh-desktop.sh"
build=$(cd "${1:-build}" && pwd)
tracks=${2:-100000}
pages=${3:-1000000}
# As the desktop entry starts the program: its heap on huge pages.
export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
"$build/bench/write_synthetic_library" "$XDG_DATA_HOME/Zorvantis/ZorvMusic" "$tracks" >/dev/null
# A first start compiles the views and the shaders and keeps them in the cache folder; every later start
# finds them there. The first is reported on its own, the figures below are those of a later start.
"$build/bench/studio_window_bench" "$tracks" 0 | sed -n 's/^filled-table-after-start/filled-table-after-first-start/p'
"$build/bench/studio_window_bench" "$tracks" "$pages"
