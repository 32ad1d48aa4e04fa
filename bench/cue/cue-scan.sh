#!/usr/bin/env bash
# Scanning album images with CUE sheets against the same images without them: the cold scan (every file
# read) and the warm rescan (nothing changed), inside one running process as the application scans.
# Usage: bench/cue/cue-scan.sh [IMAGES]   (default 200)
# ZORVMUSIC_SCAN_BENCH=path/to/library_scan_bench skips the build; otherwise scripts/build builds it.
# Needs sox and flac.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
images=${1:-200}
[[ $images =~ ^[1-9][0-9]*$ ]] || { echo "IMAGES must be a positive whole number, not “$images”." >&2; exit 2; }
for tool in sox flac metaflac; do
    command -v "$tool" >/dev/null || { echo "Missing $tool: run scripts/setup --bench." >&2; exit 1; }
done
if [[ -z ${ZORVMUSIC_SCAN_BENCH:-} ]]; then
    "$root/scripts/build" --target library_scan_bench >/dev/null
    ZORVMUSIC_SCAN_BENCH=$root/build/bench/library_scan_bench
fi
bench=$(realpath "$ZORVMUSIC_SCAN_BENCH")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"

# One image of ten 4-second tracks (CD frames: 300 each), tagged as rippers tag them; every album is a
# hard link to it, so the two trees hold the same bytes and generation stays quick.
seed=$work/seed
mkdir -p "$seed"
pieces=()
for ((t = 1; t <= 10; t++)); do
    sox -r 44100 -b 16 -c 2 -n "$seed/$t.wav" synth 176400s sine $((200 + 40 * t)) vol 0.5
    pieces+=("$seed/$t.wav")
done
sox "${pieces[@]}" "$seed/image.wav"
flac -s -f -o "$seed/image.flac" "$seed/image.wav"
metaflac --set-tag="ARTIST=Band" --set-tag="ALBUM=Image" --set-tag="DATE=2001" "$seed/image.flac"
{
    printf 'REM GENRE Rock\nREM DATE 2001\nPERFORMER "Band"\nTITLE "Image"\nFILE "image.wav" WAVE\n'
    for ((t = 1; t <= 10; t++)); do
        printf '  TRACK %02d AUDIO\n    TITLE "Song %d"\n    PERFORMER "Band"\n    INDEX 01 %02d:%02d:00\n' \
            "$t" "$t" $(((t - 1) * 4 / 60)) $(((t - 1) * 4 % 60))
    done
} >"$seed/image.cue"

for tree in with without; do
    for ((i = 0; i < images; i++)); do
        mkdir -p "$work/$tree/album $i"
        ln "$seed/image.flac" "$work/$tree/album $i/image.flac"
        # Each album its own title, as in a real collection (the sort ranks titles only among ties).
        [[ $tree == with ]] && sed "s/^TITLE \"Image\"/TITLE \"Image $i\"/" "$seed/image.cue" >"$work/$tree/album $i/image.cue"
    done
done
# A sheet read within two seconds of being written is read again on every scan (its time is kept to
# the second); a real library's sheets are older.
touch -d '1 minute ago' "$work"/with/*/image.cue

echo "$images images of 10 tracks each, one run each (load: $(cut -d' ' -f1-3 /proc/loadavg))"
for tree in without with; do
    echo "== $tree sheets"
    "$bench" --benchmark_filter='coldScan|warmRescan/' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        "$work/$tree" 2>/dev/null | grep -E '_median'
done
