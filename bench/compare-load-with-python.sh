#!/usr/bin/env bash
# Loads the same synthetic 100,000-track library file with zorvmusic-cli (parse + records, through the
# library store) and with Python's json module (parse only), side by side in one hyperfine run.
# Usage: bench/compare-load-with-python.sh [TRACKS]   (builds first; needs hyperfine and python3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tracks=${1:-100000}

"$root/scripts/build" --target zorvmusic-cli write_synthetic_library >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

library=$("$root/build/bench/write_synthetic_library" "$work" "$tracks")
echo "Library file: $(du -h "$library" | cut -f1) for $tracks tracks"
"$root/build/src/cli/zorvmusic-cli" library stats --library-dir "$work"

hyperfine --warmup 1 --runs 5 --export-markdown "$work/result.md" \
    --command-name "zorvmusic-cli library stats" \
    "'$root/build/src/cli/zorvmusic-cli' library stats --library-dir '$work'" \
    --command-name "python3 json.load" \
    "python3 -c 'import json,sys; json.load(open(sys.argv[1]))' '$library'"
cat "$work/result.md"
