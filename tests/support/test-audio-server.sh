#!/bin/bash
# A private, headless PulseAudio server with virtual (null) sinks for the tests.
#
#   test-audio-server.sh start DIR   # starts the server in DIR, returns once it answers
#   test-audio-server.sh stop DIR    # stops exactly the processes `start DIR` started, removes DIR
#
# Clients reach it through PULSE_SERVER=unix:DIR/run/native and nothing else: the daemon's home,
# runtime and configuration folders all live in DIR, so the user's own sound server is never touched.
#
# Sinks (all stereo):
#   test_cd44     44100 Hz s16le      device.bus=usb        <- default
#   test_hires96  96000 Hz s24le      device.bus=pci
#   test_dvd48    48000 Hz float32le  device.bus=bluetooth
# Null sinks are loaded with norewinds=1: rewinding null sinks drop or duplicate audio in monitor
# captures when a stream starts and stall low-latency streams.
set -u

readonly wait_seconds=10
readonly stop_grace_tenths=50   # SIGTERM grace per process before SIGKILL
readonly max_socket_path=107    # sun_path holds 108 bytes including the terminating NUL

log() { echo "test-audio-server: $*" >&2; }

# True when PID is still one of ours: its command line names DIR (guards against reused PIDs).
is_ours() {
    local pid=$1 dir=$2
    [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$dir/"
}

stop_server() {
    local dir=$1 pid i
    [ -f "$dir/pids" ] || { log "nothing started in $dir"; return 0; }
    for pid in $(tac "$dir/pids"); do
        is_ours "$pid" "$dir" || continue
        kill "$pid" 2>/dev/null || continue
        for ((i = 0; i < stop_grace_tenths; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            log "process $pid ignored SIGTERM; killing it"
            kill -9 "$pid"
        fi
    done
    # Only what start created, so a mistyped DIR never loses anything else.
    rm -rf "$dir/home" "$dir/run" "$dir/xdg"
    rm -f "$dir/pids" "$dir/server.pa" "$dir/pulseaudio.log"
    rmdir "$dir" 2>/dev/null
    return 0
}

wait_until_ready() {
    local dir=$1 pid i
    for ((i = 0; i < wait_seconds * 10; i++)); do
        if PULSE_SERVER="unix:$dir/run/native" pactl list short sinks 2>/dev/null | grep -q test_cd44; then
            return 0
        fi
        for pid in $(cat "$dir/pids"); do
            kill -0 "$pid" 2>/dev/null || { log "the server exited while starting"; return 1; }
        done
        sleep 0.1
    done
    log "the server did not answer within ${wait_seconds} s"
    return 1
}

start_server() {
    local dir=$1
    command -v pulseaudio >/dev/null || { log "pulseaudio is not installed"; return 1; }
    command -v pactl >/dev/null || { log "pactl is not installed (pulseaudio-utils)"; return 1; }
    case $dir in /*) ;; *) log "DIR must be an absolute path"; return 2 ;; esac
    local socket="$dir/run/native"
    [ ${#socket} -le $max_socket_path ] || { log "socket path too long for a unix socket: $socket"; return 2; }

    # A run that was interrupted before its cleanup leaves its server behind.
    [ -f "$dir/pids" ] && stop_server "$dir"

    mkdir -p "$dir/home" "$dir/run" && mkdir -p -m 700 "$dir/xdg" && : >"$dir/pids" || return 1
    cat >"$dir/server.pa" <<EOF
.fail
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=test_cd44 rate=44100 format=s16le channels=2 norewinds=1 sink_properties="device.description='Test CD 44.1 kHz' device.bus=usb device.form_factor=headphones device.vendor.name='Test Vendor' device.product.name='Virtual CD'"
load-module module-null-sink sink_name=test_hires96 rate=96000 format=s24le channels=2 norewinds=1 sink_properties="device.description='Test HiRes 96 kHz' device.bus=pci device.form_factor=speaker"
load-module module-null-sink sink_name=test_dvd48 rate=48000 format=float32le channels=2 norewinds=1 sink_properties="device.description='Test 48 kHz' device.bus=bluetooth device.form_factor=headset"
set-default-sink test_cd44
EOF
    # Without --enable-memfd=no the log fills with harmless "non-registered memfd ID" messages.
    # As root the daemon warns that it is not meant to run as root; it works all the same.
    env -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u PULSE_STATE_PATH \
        HOME="$dir/home" XDG_RUNTIME_DIR="$dir/xdg" XDG_CONFIG_HOME="$dir/home/.config" \
        pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --enable-memfd=no --log-target=stderr >"$dir/pulseaudio.log" 2>&1 </dev/null &
    echo $! >>"$dir/pids"

    if ! wait_until_ready "$dir"; then
        tail -n 20 "$dir/pulseaudio.log" >&2
        stop_server "$dir"
        return 1
    fi
    echo "PULSE_SERVER=unix:$socket"
}

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }

[ $# -eq 2 ] || usage
case $1 in
start) start_server "$2" ;;
stop) stop_server "$2" ;;
*) usage ;;
esac
