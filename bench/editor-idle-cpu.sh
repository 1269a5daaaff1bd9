#!/usr/bin/env bash
# How much of one core the open editor costs while nothing moves: the Standalone app, and jalv with the
# LV2 editor, each under Xvfb with a window manager (and a JACK server without a sound card), measured from
# /proc over 20 s after 10 s to settle. Usage: bench/editor-idle-cpu.sh BUILD_DIR [seconds]
set -uo pipefail
build=${1:-build}
seconds=${2:-20}
artefacts="$build/QXRoom_artefacts/Release"
work=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap finish EXIT

home=$work/home
mkdir -p "$home/.lv2"
cp -r "$artefacts/LV2/QX Room.lv2" "$home/.lv2/"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
server="qx-idle-$$"
HOME=$home jackd -r -n "$server" -d dummy -r 48000 -p 512 >/dev/null 2>&1 &
pids+=($!)
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
measure() { # name pid
    sleep 10
    local a b hz
    hz=$(getconf CLK_TCK)
    a=$(ticks "$2")
    sleep "$seconds"
    b=$(ticks "$2")
    echo "$1: $(awk -v d=$((b - a)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / hz / s }') % of one core"
}

HOME=$home "$artefacts/Standalone/QX Room" >/dev/null 2>&1 &
app=$!
pids+=($app)
measure "Standalone, editor open, no audio" "$app"
kill "$app"
wait "$app" 2>/dev/null

HOME=$home JACK_DEFAULT_SERVER=$server LV2_PATH=$home/.lv2 jalv.gtk3 urn:quarrow-audio:qx-room >/dev/null 2>&1 &
host=$!
pids+=($host)
measure "jalv.gtk3 with the LV2 editor, silence" "$host"
kill "$host"
wait "$host" 2>/dev/null
