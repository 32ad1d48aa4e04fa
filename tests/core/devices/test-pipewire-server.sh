#!/bin/bash
# A private, headless PipeWire with pipewire-pulse and WirePlumber, for the tests of what only PipeWire
# can do (forcing the graph's clock rate).
#
#   test-pipewire-server.sh start DIR   # returns once pipewire-pulse lists the sinks
#   test-pipewire-server.sh stop DIR    # stops exactly what `start DIR` started, removes DIR
#
# Clients: PULSE_SERVER=unix:DIR/xdg/pulse/native for libpulse, PIPEWIRE_RUNTIME_DIR=DIR/xdg for the
# pw-* tools. Everything the four daemons write stays in DIR.
#
# Sinks (stereo null sinks): test_cd44 44100 Hz device.bus=usb, test_hires96 96000 Hz device.bus=pci.
# WirePlumber picks the default sink itself; tests set the one they want.
set -u

readonly wait_tenths=150        # PipeWire, WirePlumber and pipewire-pulse start one after another
readonly stop_grace_tenths=50   # SIGTERM grace per process before SIGKILL
readonly max_socket_path=107    # sun_path holds 108 bytes including the terminating NUL

log() { echo "test-pipewire-server: $*" >&2; }

# Guards against a reused PID: ours name DIR in their environment or command line.
is_ours() {
    local pid=$1 dir=$2
    { tr '\0' '\n' <"/proc/$pid/environ"; tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF -- "$dir/"
}

stop_server() {
    local dir=$1 pid i signalled=()
    [ -f "$dir/pids" ] || return 0
    # All at once: each daemon takes about two seconds to leave.
    for pid in $(tac "$dir/pids"); do
        is_ours "$pid" "$dir" && kill "$pid" 2>/dev/null && signalled+=("$pid")
    done
    for pid in "${signalled[@]}"; do
        for ((i = 0; i < stop_grace_tenths; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && { log "process $pid ignored SIGTERM; killing it"; kill -9 "$pid"; }
    done
    rm -rf "$dir/home" "$dir/xdg"
    rm -f "$dir/pids" "$dir"/*.log
    rmdir "$dir" 2>/dev/null
    return 0
}

# Runs a daemon in the background with the private environment and records its PID.
spawn() {
    local dir=$1 name=$2
    shift 2
    env -u PULSE_SERVER -u PIPEWIRE_REMOTE -u PULSE_RUNTIME_PATH \
        HOME="$dir/home" XDG_RUNTIME_DIR="$dir/xdg" PIPEWIRE_RUNTIME_DIR="$dir/xdg" \
        XDG_CONFIG_HOME="$dir/home/.config" XDG_STATE_HOME="$dir/home/.local/state" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/xdg/bus" \
        "$@" >"$dir/$name.log" 2>&1 </dev/null &
    echo $! >>"$dir/pids"
}

wait_for() {
    local dir=$1 what=$2 pid i
    shift 2
    for ((i = 0; i < wait_tenths; i++)); do
        "$@" && return 0
        for pid in $(cat "$dir/pids"); do
            kill -0 "$pid" 2>/dev/null || { log "a daemon exited while waiting for $what"; return 1; }
        done
        sleep 0.1
    done
    log "no $what within $((wait_tenths / 10)) s"
    return 1
}

# Both sinks are there and WirePlumber has chosen a default: until then pipewire-pulse has no default
# metadata and refuses to set a default sink.
sinks_ready() {
    local info
    info=$(PULSE_SERVER="unix:$1/xdg/pulse/native" pactl info 2>/dev/null) || return 1
    grep -q '^Default Sink: test_' <<<"$info" &&
        PULSE_SERVER="unix:$1/xdg/pulse/native" pactl list short sinks 2>/dev/null | grep -q test_hires96
}

start_server() {
    local dir=$1 program
    for program in pipewire wireplumber pipewire-pulse pw-metadata dbus-daemon pactl; do
        command -v "$program" >/dev/null || { log "$program is not installed"; return 1; }
    done
    case $dir in /*) ;; *) log "DIR must be an absolute path"; return 2 ;; esac
    [ ${#dir} -le $((max_socket_path - 16)) ] || { log "DIR is too long for a unix socket path: $dir"; return 2; }
    [ -f "$dir/pids" ] && stop_server "$dir"

    mkdir -p "$dir/home/.config/pipewire/pipewire.conf.d" && mkdir -p -m 700 "$dir/xdg" && : >"$dir/pids" || return 1
    cat >"$dir/home/.config/pipewire/pipewire.conf.d/50-test-sinks.conf" <<'CONF'
context.objects = [
    { factory = adapter  args = { factory.name = support.null-audio-sink  media.class = Audio/Sink
        node.name = test_cd44  node.description = "Test CD 44.1 kHz"  audio.rate = 44100  audio.position = [ FL FR ]
        object.linger = true  device.bus = usb  device.vendor.name = "Test Vendor" } }
    { factory = adapter  args = { factory.name = support.null-audio-sink  media.class = Audio/Sink
        node.name = test_hires96  node.description = "Test HiRes 96 kHz"  audio.rate = 96000  audio.position = [ FL FR ]
        object.linger = true  device.bus = pci } }
]
CONF
    # WirePlumber does not run without a session bus.
    spawn "$dir" dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/xdg/bus"
    wait_for "$dir" "session bus" test -S "$dir/xdg/bus" || { stop_server "$dir"; return 1; }
    spawn "$dir" pipewire pipewire
    wait_for "$dir" "PipeWire socket" test -S "$dir/xdg/pipewire-0" || { stop_server "$dir"; return 1; }
    spawn "$dir" wireplumber wireplumber
    spawn "$dir" pipewire-pulse pipewire-pulse
    if ! wait_for "$dir" "sinks and a default sink through pipewire-pulse" sinks_ready "$dir"; then
        tail -n 5 "$dir"/*.log >&2
        stop_server "$dir"
        return 1
    fi
}

[ $# -eq 2 ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
case $1 in
start) start_server "$2" ;;
stop) stop_server "$2" ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
