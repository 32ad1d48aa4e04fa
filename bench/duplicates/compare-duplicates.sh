#!/usr/bin/env bash
# Times the exact duplicate pass of zorvmusic-cli against rdfind and jdupes on one generated tree of about
# GIGABYTES of audio with byte-identical copies, in one hyperfine run, and checks that all three name the
# same groups of identical files. `duplicates --library-dir` searches a library stored by one scan before,
# as the application does (no tags read, like the peers). The scan alone (and the scan plus the metadata
# pass, --no-hash) is timed too, so the hashing can be told apart from the scanning.
# Usage: bench/duplicates/compare-duplicates.sh [GIGABYTES]   (default 2; fractions such as 0.5 work)
# ZORVMUSIC_CLI=path/to/zorvmusic-cli skips the build; otherwise scripts/build builds build/src/cli/zorvmusic-cli.
# The same build folder's bench/duplicate_finder_bench (ZORVMUSIC_DUPLICATES_BENCH overrides it) times the
# finder alone on records scanned beforehand, with and without the exact pass, as the application runs it
# on its library and as the peers work (they read no tags); skipped when it is not built.
# Needs ffmpeg, flac, lame, id3v2, rdfind, jdupes, hyperfine, python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
gigabytes=${1:-2}
[[ $gigabytes =~ ^([0-9]+(\.[0-9]*)?|\.[0-9]+)$ ]] && awk -v g="$gigabytes" 'BEGIN { exit !(g > 0 && g <= 100) }' ||
    { echo "GIGABYTES must be a number above 0 and at most 100, not “$gigabytes”." >&2; exit 2; }
for tool in ffmpeg flac metaflac lame id3v2 rdfind jdupes hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "Missing $tool: run scripts/setup --bench." >&2; exit 1; }
done

temp_parent=${TMPDIR:-/tmp}
target_bytes=$(awk -v g="$gigabytes" 'BEGIN { printf "%.0f", g * 1024 * 1024 * 1024 }')
# The tree, its seeds and some slack for result files.
needed_bytes=$((target_bytes + target_bytes / 10 + 512 * 1024 * 1024))
free_bytes=$(df --output=avail -B1 "$temp_parent" | tail -1 | tr -d ' ')
if ((free_bytes < needed_bytes)); then
    echo "Not enough free space in $temp_parent: the tree needs about $((needed_bytes / 1048576)) MiB," \
        "$((free_bytes / 1048576)) MiB are free. Pass a smaller GIGABYTES or point TMPDIR elsewhere." >&2
    exit 1
fi

if [[ -z ${ZORVMUSIC_CLI:-} ]]; then
    "$root/scripts/build" --target zorvmusic-cli >/dev/null
    ZORVMUSIC_CLI=$root/build/src/cli/zorvmusic-cli
fi
cli=$(realpath "$ZORVMUSIC_CLI")
finder_bench=${ZORVMUSIC_DUPLICATES_BENCH:-$(dirname "$cli")/../../bench/duplicate_finder_bench}

work=$(mktemp -d -p "$temp_parent")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
tree=$work/music
seed=$work/seed
mkdir -p "$tree" "$seed"

# Noise does not compress, so every seed is about 5 MiB; 30 s each.
for n in 1 2 3; do
    ffmpeg -v error -f lavfi -i "anoisesrc=seed=$n:duration=30:amplitude=0.5" -ac 2 -ar 44100 -sample_fmt s16 \
        "$seed/noise$n.wav"
done
flac -s --force -o "$seed/noise2.flac" "$seed/noise2.wav"
lame --quiet -b 320 "$seed/noise3.wav" "$seed/noise3.mp3"

# Unique files: WAV copies with a few bytes changed in the middle (same size and same first 4 KiB as their
# seed, so only a full hash tells them apart), FLAC copies with their own tags (same size thanks to the
# padding block, different early bytes) and MP3 copies with their own ID3 tags. Every fourth file is a
# byte-identical copy of an earlier unique file, every twelfth a second copy of it.
echo "Generating about $gigabytes GB in $tree ..."
generation_start=$(date +%s.%N)
elapsed() { awk -v start="$1" -v end="$(date +%s.%N)" 'BEGIN { printf "%.1f", end - start }'; }
uniques=()
total=0
i=0
while ((total < target_bytes)); do
    folder=$tree/Artist$((i % 7))/Album$((i % 23))
    [[ -d $folder ]] || mkdir -p "$folder"
    if ((i % 4 == 3)); then
        original=${uniques[$(((i * 7919) % ${#uniques[@]}))]}
        file=$folder/Copy$i.${original##*.}
        cp "$original" "$file"
        if ((i % 12 == 11)); then
            cp "$original" "$folder/Second copy$i.${original##*.}"
            total=$((total + $(stat -c %s "$original")))
        fi
    else
        case $((i % 3)) in
            0)
                file=$folder/Take$i.wav
                cp "$seed/noise1.wav" "$file"
                size=$(stat -c %s "$file")
                printf '%016d' "$i" | dd of="$file" bs=1 seek=$((size / 2)) conv=notrunc status=none
                ;;
            1)
                file=$folder/Take$i.flac
                cp "$seed/noise2.flac" "$file"
                metaflac --set-tag="TITLE=Take $i" --set-tag="ARTIST=Artist$((i % 7))" "$file"
                ;;
            2)
                file=$folder/Take$i.mp3
                cp "$seed/noise3.mp3" "$file"
                id3v2 -t "Take $i" -a "Artist$((i % 7))" "$file" >/dev/null
                ;;
        esac
        uniques+=("$file")
    fi
    total=$((total + $(stat -c %s "$file")))
    i=$((i + 1))
done
file_count=$(find "$tree" -type f | wc -l)
echo "Generated in $(elapsed "$generation_start") s: $file_count files, $(du -sh "$tree" | cut -f1)"
rm -rf "$seed"

# The application searches the library it already holds; `duplicates --library-dir` does the same with a
# library stored by one scan beforehand, so it reads no tags, like the peers.
mkdir -p "$work/library"
"$cli" scan --library-dir "$work/library" --save "$tree" >/dev/null

hyperfine --warmup 1 --runs 5 --export-markdown "$work/result.md" \
    --command-name "zorvmusic-cli scan" "'$cli' scan '$tree'" \
    --command-name "zorvmusic-cli duplicates --no-hash" "'$cli' duplicates --no-hash '$tree'" \
    --command-name "zorvmusic-cli duplicates" "'$cli' duplicates '$tree'" \
    --command-name "zorvmusic-cli duplicates --library-dir" "'$cli' duplicates --library-dir '$work/library'" \
    --command-name "rdfind -dryrun true" "rdfind -dryrun true -outputname '$work/rdfind.txt' '$tree'" \
    --command-name "jdupes -r" "jdupes -r -q '$tree'" >/dev/null
cat "$work/result.md"

if [[ -x $finder_bench ]]; then
    echo
    echo "Finder alone, in process, on records scanned beforehand ($(realpath "$finder_bench")):"
    "$finder_bench" --benchmark_min_time=3 "$tree" 2>/dev/null | grep -E '^(Benchmark|-|findDuplicates)' || true
else
    echo
    echo "No $finder_bench: build the duplicate_finder_bench target for the in-process figures."
fi

# Agreement: each tool's groups of byte-identical files, as sets of paths.
"$cli" duplicates "$tree" >"$work/zorv.jsonl"
rdfind -dryrun true -outputname "$work/rdfind.txt" "$tree" >/dev/null
jdupes -r -q "$tree" >"$work/jdupes.txt"
python3 - "$work" <<'PY'
import json, sys, collections
work = sys.argv[1]

zorv = set()
for line in open(f"{work}/zorv.jsonl", encoding="utf-8"):
    record = json.loads(line)
    if record.get("kind") == "exactSHA256":
        zorv.add(frozenset(track["path"] for track in record["tracks"]))

by_id = collections.defaultdict(set)
for line in open(f"{work}/rdfind.txt", encoding="utf-8"):
    if line.startswith("#"):
        continue
    fields = line.rstrip("\n").split(" ", 7)
    by_id[abs(int(fields[1]))].add(fields[7])
rdfind = {frozenset(paths) for paths in by_id.values() if len(paths) > 1}

jdupes, group = set(), set()
for line in open(f"{work}/jdupes.txt", encoding="utf-8"):
    line = line.rstrip("\n")
    if line:
        group.add(line)
    elif group:
        jdupes.add(frozenset(group))
        group = set()
if group:
    jdupes.add(frozenset(group))

def files(groups):
    return sum(len(g) for g in groups)
print(f"Exact groups: zorvmusic-cli {len(zorv)} ({files(zorv)} files), rdfind {len(rdfind)} ({files(rdfind)} files), "
      f"jdupes {len(jdupes)} ({files(jdupes)} files)")
if zorv == rdfind == jdupes:
    print("All three agree on which files are byte-identical.")
else:
    for name, other in (("rdfind", rdfind), ("jdupes", jdupes)):
        for g in sorted(zorv - other, key=sorted):
            print(f"only zorvmusic-cli, not {name}: {sorted(g)}")
        for g in sorted(other - zorv, key=sorted):
            print(f"only {name}, not zorvmusic-cli: {sorted(g)}")
    sys.exit(1)
PY
