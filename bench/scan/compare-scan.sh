#!/usr/bin/env bash
# Cold scan, warm rescan and MPD's database update (cold and warm) on one generated tree of small tagged
# audio files, in one run. Reports files per second and shows that the warm rescan opens no audio file.
# Usage: bench/scan/compare-scan.sh [FILES]   (default 5000)
# ZORVMUSIC_CLI=path/to/zorvmusic-cli skips the build; otherwise scripts/build builds build/src/cli/zorvmusic-cli.
# The same build folder's bench/library_scan_bench (ZORVMUSIC_SCAN_BENCH overrides it) times the scan inside
# one running process as well, the way the application rescans its library; skipped when it is not built.
# Needs ffmpeg, flac, lame, id3v2, mpd, mpc, strace, hyperfine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
files=${1:-5000}
[[ $files =~ ^[1-9][0-9]*$ ]] || { echo "FILES must be a positive whole number, not “$files”." >&2; exit 2; }
for tool in ffmpeg flac metaflac lame id3v2 mpd mpc strace hyperfine; do
    command -v "$tool" >/dev/null || { echo "Missing $tool: run scripts/setup --bench." >&2; exit 1; }
done
if [[ -z ${ZORVMUSIC_CLI:-} ]]; then
    "$root/scripts/build" --target zorvmusic-cli >/dev/null
    ZORVMUSIC_CLI=$root/build/src/cli/zorvmusic-cli
fi
cli=$(realpath "$ZORVMUSIC_CLI")
scan_bench=${ZORVMUSIC_SCAN_BENCH:-$(dirname "$cli")/../../bench/library_scan_bench}

work=$(mktemp -d)
mpd_pid=
cleanup() {
    [[ -n $mpd_pid ]] && kill "$mpd_pid" 2>/dev/null && wait "$mpd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# The artwork cache and any default paths stay inside the throw-away folder.
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
tree=$work/music
mkdir -p "$tree" "$work/seed"

# A handful of distinct seeds; the tree is made of copies that get their own tags where that is cheap.
seed=$work/seed
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=1" -ac 2 -ar 44100 -sample_fmt s16 -bitexact "$seed/a.wav"
ffmpeg -v error -f lavfi -i "sine=frequency=660:duration=1" -ac 2 -ar 48000 -c:a alac "$seed/a.m4a"
ffmpeg -v error -f lavfi -i "sine=frequency=550:duration=1" -ac 2 -ar 44100 -c:a aac -b:a 128k \
    -metadata title="Seed" -metadata artist="Seed Artist" "$seed/b.m4a"
flac -s --force -o "$seed/a.flac" "$seed/a.wav"
lame --quiet -b 192 "$seed/a.wav" "$seed/a.mp3"

elapsed() { awk -v start="$1" -v end="$(date +%s.%N)" 'BEGIN { printf "%.3f", end - start }'; }
# Twenty tagged variants of each seed; the tree is made of copies of them, so generation stays quick.
echo "Generating $files files in $tree ..."
generation_start=$(date +%s.%N)
variants=$work/variants
mkdir -p "$variants"
for ((v = 0; v < 20; v++)); do
    cp "$seed/a.flac" "$variants/$v.flac"
    metaflac --set-tag="TITLE=Song $v" --set-tag="ARTIST=Artist $((v % 5))" --set-tag="ALBUM=Album $((v % 4))" \
        --set-tag="TRACKNUMBER=$((v + 1))" "$variants/$v.flac"
    cp "$seed/a.mp3" "$variants/$v.mp3"
    id3v2 -t "Song $v" -a "Artist $((v % 5))" -A "Album $((v % 4))" -T $((v + 1)) "$variants/$v.mp3" >/dev/null
    ffmpeg -v error -i "$seed/a.m4a" -c copy -metadata title="Song $v" -metadata artist="Artist $((v % 5))" \
        -metadata album="Album $((v % 4))" -metadata track=$((v + 1)) "$variants/$v.m4a"
    cp "$seed/a.wav" "$variants/$v.wav"
done
cp "$seed/b.m4a" "$variants/aac.m4a"
python3 - "$variants" "$tree" "$files" <<'PY'
import os, shutil, sys
variants, tree, files = sys.argv[1], sys.argv[2], int(sys.argv[3])
kinds = ["flac", "flac", "mp3", "wav", "m4a"]
for i in range(files):
    album = os.path.join(tree, f"Artist{i % 50}", f"Album{i % 250}")
    os.makedirs(album, exist_ok=True)
    kind = kinds[i % 5]
    source = "aac.m4a" if kind == "m4a" and i % 10 == 4 else f"{i % 20}.{kind}"
    shutil.copyfile(os.path.join(variants, source), os.path.join(album, f"{i:05d} Track {i}.{kind}"))
PY
echo "Generated in $(elapsed "$generation_start") s: $(du -sh "$tree" | cut -f1)," \
    "$(find "$tree" -name '*.flac' | wc -l) FLAC, $(find "$tree" -name '*.mp3' | wc -l) MP3," \
    "$(find "$tree" -name '*.wav' | wc -l) WAV, $(find "$tree" -name '*.m4a' | wc -l) M4A"
find "$tree" -type f -exec cat {} + >/dev/null # page cache warm for every contender alike

# MPD: a throw-away instance on a private socket, no audio output.
mkdir -p "$work/mpd"
cat >"$work/mpd/mpd.conf" <<CONF
music_directory "$tree"
db_file "$work/mpd/database"
state_file "$work/mpd/state"
log_file "$work/mpd/log"
bind_to_address "$work/mpd/socket"
auto_update "no"
audio_output {
    type "null"
    name "null"
}
CONF
mpd --no-daemon "$work/mpd/mpd.conf" >/dev/null 2>&1 &
mpd_pid=$!
export MPD_HOST=$work/mpd/socket
for _ in $(seq 100); do mpc status >/dev/null 2>&1 && break; sleep 0.1; done
mpc status >/dev/null

# Times one MPD database job; `mpc update|rescan --wait` returns once the job is finished. MPD already
# builds its database when it starts on an empty one, so the cold figure comes from `rescan`, which reads
# every file again, and the warm one from `update`, which skips unchanged files.
mpd_job() {
    local start
    start=$(date +%s.%N)
    mpc -q "$1" --wait
    elapsed "$start"
}
seconds() { # command... → wall seconds
    local start
    start=$(date +%s.%N)
    "$@" >/dev/null
    elapsed "$start"
}
rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", n / s }'; }

library=$work/library
mkdir -p "$library"
cold=$(seconds "$cli" scan --library-dir "$library" --save "$tree")
found=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["tracks"]))' "$library/library.json")
warm=$(seconds "$cli" scan --library-dir "$library" --save "$tree")
mpd_cold=$(mpd_job rescan)
mpd_songs=$(mpc stats | awk '/^Songs:/ {print $2}')
mpd_warm=$(mpd_job update)

echo
echo "| $files files | seconds | files/s |"
echo "| --- | ---: | ---: |"
printf '| zorvmusic-cli scan --save, cold (%s tracks stored) | %.2f | %s |\n' "$found" "$cold" "$(rate "$files" "$cold")"
printf '| zorvmusic-cli scan --save, warm rescan | %.2f | %s |\n' "$warm" "$(rate "$files" "$warm")"
printf '| mpd rescan, cold (%s songs) | %.2f | %s |\n' "$mpd_songs" "$mpd_cold" "$(rate "$files" "$mpd_cold")"
printf '| mpd update, warm | %.2f | %s |\n' "$mpd_warm" "$(rate "$files" "$mpd_warm")"

# Repeated warm runs: hyperfine gives the spread. The MPD update goes through mpc, so it is included too.
echo
hyperfine -N --warmup 1 --runs 5 --export-markdown "$work/warm.md" \
    --command-name "zorvmusic-cli scan --save (warm)" "'$cli' scan --library-dir '$library' --save '$tree'" \
    --command-name "mpc update --wait (warm)" "mpc -q update --wait" >/dev/null
cat "$work/warm.md"

# What a warm rescan reads: every openat and read of the process tree.
echo
strace -f -o "$work/strace.log" -e trace=openat,read "$cli" scan --library-dir "$library" --save "$tree" >/dev/null
strace -f -c -o "$work/strace-count.log" -e trace=openat,read "$cli" scan --library-dir "$library" --save "$tree" >/dev/null
audio_opens=$(grep -c "openat(.*\"$tree/.*\.\(flac\|mp3\|wav\|m4a\)\"" "$work/strace.log" || true)
read_bytes=$(awk '/ read\(/ { n = $NF; if (n ~ /^[0-9]+$/) sum += n } END { print sum + 0 }' "$work/strace.log")
library_bytes=$(stat -c %s "$library/library.json")
echo "Warm rescan, strace -f -e trace=openat,read:"
grep -E "^ *[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+ .*(openat|read)$|calls" "$work/strace-count.log" || cat "$work/strace-count.log"
echo "  audio files opened: $audio_opens of $files"
echo "  bytes returned by read(): $read_bytes (library.json alone is $library_bytes bytes; the rest is libraries, locale and Qt start-up)"

# Inside one running process, as the application and MPD's daemon work: no process start, the library
# already in memory. MPD's warm figure above is the comparable one.
if [[ -x $scan_bench ]]; then
    echo
    echo "In process ($(realpath "$scan_bench")):"
    "$scan_bench" --benchmark_min_time=2 "$tree" 2>/dev/null |
        grep -E '^(Benchmark|-|coldScan|warmRescan)' || true
else
    echo
    echo "No $scan_bench: build the library_scan_bench target for the in-process figures."
fi
