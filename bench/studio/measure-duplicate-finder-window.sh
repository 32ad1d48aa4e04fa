#!/usr/bin/env bash
# The duplicate finder in the studio window on the synthetic 100,000-track library (4,000 double rips)
# under Xvfb with a window manager: the frame that opens the finder, and every frame while a scan runs,
# up to the one that shows the groups.
# Usage: bench/studio/measure-duplicate-finder-window.sh [BUILD_DIR] [TRACKS]
set -euo pipefail
source "$(dirname "$0")/fresh-desktop.sh"
build=$(cd "${1:-build}" && pwd)
tracks=${2:-100000}
"$build/bench/duplicate_finder_window_bench" "$tracks"
