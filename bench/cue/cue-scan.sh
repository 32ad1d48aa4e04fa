#!/usr/bin/env bash
# Scanning album images with CUE sheets against the same images without them: the cold scan (every file
# read) and the warm rescan (nothing changed), inside one running process as the application scans.
# Usage: bench/cue/cue-scan.sh [IMAGES]   (default 200)
# ZORVMUSIC_SCAN_BENCH=path/to/library_scan_bench skips the build; otherwise scripts/build builds it.
# Needs sox, flac and metaflac.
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

# Images of ten 1-second tracks (CD frames: 75 each), tagged as rippers tag them: each album its own
# title, in its tags and in its sheet, as in a real collection (the display order collates the album
# titles, so both trees must have as many). Each album's image is one file, linked into both trees, so
# the two hold the same bytes.
seed=$work/seed
mkdir -p "$seed"
pieces=()
for ((t = 1; t <= 10; t++)); do
    sox -r 44100 -b 16 -c 2 -n "$seed/$t.wav" synth 44100s sine $((200 + 40 * t)) vol 0.5
    pieces+=("$seed/$t.wav")
done
sox "${pieces[@]}" "$seed/image.wav"
flac -s -f -o "$seed/image.flac" "$seed/image.wav"
metaflac --set-tag="ARTIST=Band" --set-tag="DATE=2001" "$seed/image.flac"
{
    printf 'REM GENRE Rock\nREM DATE 2001\nPERFORMER "Band"\nTITLE "Image"\nFILE "image.wav" WAVE\n'
    for ((t = 1; t <= 10; t++)); do
        printf '  TRACK %02d AUDIO\n    TITLE "Song %d"\n    PERFORMER "Band"\n    INDEX 01 00:%02d:00\n' "$t" "$t" $((t - 1))
    done
} >"$seed/image.cue"

for ((i = 0; i < images; i++)); do
    album=$seed/albums/$i
    mkdir -p "$album" "$work/with/album $i" "$work/without/album $i"
    cp "$seed/image.flac" "$album/image.flac"
    metaflac --set-tag="ALBUM=Image $i" "$album/image.flac"
    ln "$album/image.flac" "$work/with/album $i/image.flac"
    ln "$album/image.flac" "$work/without/album $i/image.flac"
    sed "s/^TITLE \"Image\"/TITLE \"Image $i\"/" "$seed/image.cue" >"$work/with/album $i/image.cue"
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
