#!/usr/bin/env bash
# How much of one core the open editor costs while nothing moves: the Standalone app, and jalv with the
# LV2 editor, each under Xvfb with a window manager (and a JACK server without a sound card), measured from
# /proc over 20 s after 10 s to settle; then the same jalv with a metronome playing into it. Usage: bench/editor-idle-cpu.sh BUILD_DIR [seconds]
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

# A metronome into the plug-in: the room sounds and the meter moves.
HOME=$home JACK_DEFAULT_SERVER=$server jack_metro -b 100 >/dev/null 2>&1 &
pids+=($!)
sleep 1
ports=$(HOME=$home JACK_DEFAULT_SERVER=$server jack_lsp)
metro=$(grep -m1 '^metro:' <<<"$ports")
for input in $(grep -E 'QX Room.*(in|In)' <<<"$ports" | tr ' ' '%'); do
    HOME=$home JACK_DEFAULT_SERVER=$server jack_connect "$metro" "${input//%/ }"
done
measure "jalv.gtk3 with the LV2 editor, a metronome playing (meter moving)" "$host"

# The drum kit dragged round in circles in the picture the whole time (the default Studio at 100 %).
win=$(xdotool search --name '^QX Room$' | head -n1)
read -r x y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
xdotool mousemove $((x + 382)) $((y + 25 + 287)) mousedown 1
(
    end=$((SECONDS + seconds + 12))
    while [ $SECONDS -lt $end ]; do
        for a in 0 1 2 3 4 5 6 7; do
            dx=$(awk -v a="$a" 'BEGIN { printf "%d", 60 * cos(a * 0.785) }')
            dy=$(awk -v a="$a" 'BEGIN { printf "%d", 30 * sin(a * 0.785) }')
            xdotool mousemove $((x + 382 + dx)) $((y + 25 + 287 + dy))
            sleep 0.03
        done
    done
) &
dragger=$!
pids+=($dragger)
measure "jalv.gtk3 with the LV2 editor, the source dragged continuously" "$host"
wait "$dragger" 2>/dev/null
xdotool mouseup 1
kill "$host"
wait "$host" 2>/dev/null
