#!/usr/bin/env bash
# Whole-process CPU time of `zorvmusic-cli play` against mpv and ffplay playing the same 96 kHz/24-bit
# file to the same null sink of a private sound server, each for the whole file, one after the other.
#
#   bench/playback/compare-play-cpu.sh [BUILD_DIR] [SECONDS]
#
# Needs `scripts/setup --bench` (mpv) and a build. Prints one line per player: wall, user, system and
# user+system seconds, and the CPU share of one core.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}
cli=$build/src/cli/zorvmusic-cli
[[ -x $cli ]] || { echo "build zorvmusic-cli first ($cli)" >&2; exit 1; }
for tool in mpv ffplay sox pactl; do
    command -v $tool >/dev/null || { echo "missing $tool: run scripts/setup --bench" >&2; exit 1; }
done

work=$(mktemp -d /tmp/zorv-play-bench.XXXXXX)
server=$work/server
cleanup() { "$root/tests/support/test-audio-server.sh" stop "$server" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
"$root/tests/support/test-audio-server.sh" start "$server" >/dev/null
export PULSE_SERVER=unix:$server/run/native
pactl set-default-sink test_hires96

file=$work/hires.flac
sox -n -r 96000 -b 24 -c 2 "$file" synth "$seconds" pinknoise gain -12

# cpu SECONDS_WALL USER SYS for a command run to its end
measure() {
    local name=$1; shift
    /usr/bin/time -o "$work/times" -f '%e %U %S' "$@" >/dev/null 2>&1 || echo "$name exited with an error" >&2
    read -r wall user sys <"$work/times"
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" \
        'BEGIN { printf "%-14s wall %6.2f s  user %5.2f s  sys %5.2f s  cpu %5.2f s  (%4.1f %% of a core)\n", n, w, u, s, u + s, 100 * (u + s) / w }'
}

echo "Playing $seconds s of 96 kHz/24-bit stereo FLAC into test_hires96 (s24le, 96 kHz):"
measure zorvmusic-cli "$cli" play --output pulse "$file"
measure mpv mpv --no-config --no-video --really-quiet --ao=pulse "$file"
SDL_AUDIODRIVER=pulseaudio measure ffplay ffplay -nodisp -autoexit -loglevel quiet "$file"
