#!/usr/bin/env bash
# Scanning Ogg Vorbis and Opus files against FLAC files: the cold scan (tags and technical properties of
# every file) of 2,000 files of each kind, one-second tagged tones (no pictures), inside one running
# process as the application scans. Usage: bench/scan/ogg-scan.sh [FILES]   (default 2000)
# ZORVMUSIC_SCAN_BENCH=path/to/library_scan_bench skips the build; otherwise scripts/build builds it.
# Needs ffmpeg.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
files=${1:-2000}
[[ $files =~ ^[1-9][0-9]*$ ]] || { echo "FILES must be a positive whole number, not “$files”." >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "Missing ffmpeg: run scripts/setup --bench." >&2; exit 1; }
if [[ -z ${ZORVMUSIC_SCAN_BENCH:-} ]]; then
    "$root/scripts/build" --target library_scan_bench >/dev/null
    ZORVMUSIC_SCAN_BENCH=$root/build/bench/library_scan_bench
fi
bench=$(realpath "$ZORVMUSIC_SCAN_BENCH")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME" "$work/seed"
seed=$work/seed
# Twenty tagged variants of each kind; the trees are copies of them.
for ((v = 0; v < 20; v++)); do
    tags=(-metadata "title=Song $v" -metadata "artist=Artist $((v % 5))" -metadata "album=Album $((v % 4))" -metadata "track=$((v + 1))")
    ffmpeg -v error -f lavfi -i "sine=frequency=$((300 + v)):duration=1" -ac 2 -c:a flac "${tags[@]}" "$seed/$v.flac"
    ffmpeg -v error -f lavfi -i "sine=frequency=$((300 + v)):duration=1" -ac 2 -c:a libvorbis "${tags[@]}" "$seed/$v.ogg"
    ffmpeg -v error -f lavfi -i "sine=frequency=$((300 + v)):duration=1" -ac 2 -c:a libopus "${tags[@]}" "$seed/$v.opus"
done
for ((i = 0; i < files; i++)); do
    folder=$((i / 100))
    mkdir -p "$work/flac/$folder" "$work/ogg/$folder"
    cp "$seed/$((i % 20)).flac" "$work/flac/$folder/$i.flac"
    if ((i % 2)); then cp "$seed/$((i % 20)).ogg" "$work/ogg/$folder/$i.ogg"; else cp "$seed/$((i % 20)).opus" "$work/ogg/$folder/$i.opus"; fi
done

echo "$files files of each kind, medians of three (load: $(cut -d' ' -f1-3 /proc/loadavg))"
for tree in flac ogg; do
    echo "== $tree"
    "$bench" --benchmark_filter='coldScan' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        "$work/$tree" 2>/dev/null | grep -E '_median'
done
