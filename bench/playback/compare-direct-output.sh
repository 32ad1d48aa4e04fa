#!/usr/bin/env bash
# Direct output to an ALSA device: whole-process CPU time of `zorvmusic-cli play --output alsa:…` against
# mpv with its own ALSA output, same file, same device, one after the other; then the gap the player
# leaves when a rate change reopens the device between two tracks.
#
#   bench/playback/compare-direct-output.sh [BUILD_DIR] [SECONDS]
#
# The device is alsa-lib's file plugin over its null PCM, defined in a private configuration
# (ALSA_CONFIG_PATH), so no sound card is needed: it takes every byte at once, and each player paces
# itself (ZorvMusic holds to real time; mpv plays as fast as the device takes data), so compare CPU
# seconds for the whole file, not the wall time. Needs `scripts/setup --bench` (mpv) and a build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}
cli=$build/src/cli/zorvmusic-cli
[[ -x $cli ]] || { echo "build zorvmusic-cli first ($cli)" >&2; exit 1; }
for tool in mpv sox; do
    command -v $tool >/dev/null || { echo "missing $tool: run scripts/setup --bench" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time: run scripts/setup --bench" >&2; exit 1; }

work=$(mktemp -d /tmp/zorv-direct-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/asound.conf" <<CONF
pcm.bench {
    type file
    slave.pcm "null"
    file "$work/captured-%r-%b.raw"
    format "raw"
    truncate false
}
CONF
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$work/asound.conf
# No sound server: the direct output needs none, and the fallback must not hide a failure.
export PULSE_SERVER=unix:/nonexistent/zorv-bench/native

file=$work/hires.flac
sox -n -r 96000 -b 24 -c 2 "$file" synth "$seconds" pinknoise gain -12

measure() {
    local name=$1; shift
    /usr/bin/time -o "$work/times" -f '%e %U %S' "$@" >/dev/null 2>"$work/stderr" || { echo "$name failed:" >&2; cat "$work/stderr" >&2; }
    read -r wall user sys <"$work/times"
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" \
        'BEGIN { printf "%-28s wall %6.2f s  user %5.2f s  sys %5.2f s  cpu %5.2f s\n", n, w, u, s, u + s }'
}

echo "Playing $seconds s of 96 kHz/24-bit stereo FLAC into an ALSA file device (S24_3LE, 96 kHz):"
measure "zorvmusic-cli alsa:bench" "$cli" play --output alsa:bench "$file"
measure "mpv --ao=alsa" mpv --no-config --no-video --really-quiet --ao=alsa --audio-device=alsa/bench "$file"
ls -l "$work"/captured-* | awk '{ print "  captured", $5, "bytes:", $NF }'

# The reopen gap: the time between the first track's "finished" and the second one's "playing", as
# the player reports them, at a 44.1 → 96 kHz change.
sox -n -r 44100 -b 16 -c 2 "$work/cd.flac" synth 2 pinknoise gain -12
sox -n -r 96000 -b 24 -c 2 "$work/hires2.flac" synth 2 pinknoise gain -12
echo "Rate change 44.1 kHz → 96 kHz, five runs (milliseconds between 'finished' and the next 'playing'):"
for run in 1 2 3 4 5; do
    "$cli" play --output alsa:bench "$work/cd.flac" "$work/hires2.flac" 2>/dev/null | while IFS= read -r line; do
        printf '%s %s\n' "$(date +%s.%N)" "$line"
    done | awk '/"event":"finished"/ && !done { finished = $1; done = 1 }
                /"state":"playing"/ && done && !gap { gap = ($1 - finished) * 1000; printf "  run: %.1f ms\n", gap }'
done
