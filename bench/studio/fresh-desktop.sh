# Sourced by the studio window benchmarks: runs the calling script again inside Xvfb, then gives it a
# fresh home (XDG folders, no sound server, an empty ZorvMusic data folder) and a window manager, both
# removed again when the script ends.
if [[ -z "${ZORV_BENCH_INSIDE_X:-}" ]]; then
    export ZORV_BENCH_INSIDE_X=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null' EXIT
export PULSE_SERVER=unix:/nonexistent/zorvmusic-bench/native
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/Zorvantis/ZorvMusic"
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
