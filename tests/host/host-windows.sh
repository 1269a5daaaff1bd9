#!/usr/bin/env bash
# Opens the built VST3 editor in real desktop windows of a host built on JUCE's hosting classes
# (qx_window_host), under Xvfb with a window manager, while audio runs: twenty rounds of open, a click on the
# scale button, close; three instances open at once, each scaled on its own; a window closed in the middle of
# a drag. Checks the window sizes, the window-size file and a few pixels, and that the host lives to the end.
# Usage: host-windows.sh HOST_PROGRAM VST3_BUNDLE. Every process it starts is ended by its own id.
set -uo pipefail
host_program=$1
bundle=$(realpath "$2")
screen=2800x1100
source "$(dirname "$0")/desktop.sh"

# The host reads its commands from a pipe this script holds open (descriptor 4) for the whole run, so a host
# that has died makes a write fail rather than hang.
mkfifo "$work/commands"
HOME=$home "$host_program" "$bundle" <"$work/commands" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
pids+=($host_pid)
exec 4>"$work/commands"
trap '' PIPE
alive() { kill -0 "$host_pid" 2>/dev/null; }
answers=0
# Sends one command and waits for its one-line answer, left in $reply (no subshell, so the count holds).
send() {
    alive && echo "$1" >&4 || { reply="the host has died"; return 1; }
    answers=$((answers + 1))
    for _ in $(seq 300); do
        [ "$(grep -c '^> ' "$work/host.out")" -ge "$answers" ] && break
        alive || break
        sleep 0.1
    done
    reply=$(grep '^> ' "$work/host.out" | sed -n "${answers}s/^> //p")
}

window_of() { xdotool search --onlyvisible --name "^QX Room host $1\$" 2>/dev/null | head -n1; }
# "W H X Y" of instance K's window content (absolute).
geometry() {
    local w
    w=$(window_of "$1")
    [ -n "$w" ] || return 1
    xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h, x, y }'
}
has_size() { # K WxH
    local g
    read -r -a g <<<"$(geometry "$1")"
    [ "${g[0]:-0}x${g[1]:-0}" = "$2" ]
}
gone() { [ -z "$(window_of "$1")" ]; }
# Waits until K's window has stopped moving: a window manager may still be placing a freshly mapped one.
settled() {
    local a b
    for _ in $(seq 25); do
        a=$(geometry "$1")
        sleep 0.3
        b=$(geometry "$1")
        [ -n "$a" ] && [ "$a" = "$b" ] && return 0
    done
    return 1
}
# K's editor is on the screen: its bar just left of the scale button is the background and its photograph is drawn.
# Reads a capture of that window alone, which is quick.
shows_editor() {
    local w g image=$work/editor.xwd
    w=$(window_of "$1")
    read -r -a g <<<"$(geometry "$1")"
    [ -n "$w" ] && [ ${#g[@]} = 4 ] && xwd -id "$w" -silent >"$image" && background $((g[0] - 70)) 12 &&
        drawn_strip $((g[0] / 4)) $((g[1] / 6)) $((g[0] / 3)) $((g[1] / 8))
}
click_at_scale() { # "W H X Y": the scale button sits at the bar's right end
    local g
    read -r -a g <<<"$1"
    xdotool mousemove $((g[2] + g[0] - 28)) $((g[3] + 13)) click 1
}
# Clicks K's scale button and waits for the window to reach WxH. A window manager placing a fresh window late
# can move it under the pointer; only then is the click repeated, at the window's new place.
scale_to() {
    local before after
    settled "$1" || { echo "window $1 never stopped moving"; return 1; }
    wait_for 20 shows_editor "$1" || { echo "window $1 never showed the editor"; return 1; }
    before=$(geometry "$1")
    click_at_scale "$before"
    wait_for 10 has_size "$1" "$2" && return 0
    after=$(geometry "$1")
    [ -n "$after" ] && [ "${before#* * }" != "${after#* * }" ] || return 1
    echo "note: window $1 moved under the click ($before -> $after); clicking again"
    click_at_scale "$after"
    wait_for 10 has_size "$1" "$2"
}

# The sizes the scale button cycles through, the editor's own size at each (bar included).
declare -A size_of=([100]=884x970 [85]=751x828 [75]=663x734)
declare -A next_of=([100]=85 [85]=75 [75]=100)
remembered() { cat "$sizefile" 2>/dev/null || echo 100; }

# --- twenty rounds: open, scale, close --------------------------------------------------------------------
rm -f "$sizefile"
round_failures=0
for round in $(seq 20); do
    before=$(remembered)
    send "open 1"
    if [ "$reply" != "ok opened 1" ]; then
        echo "FAILED: the host opens the editor: $reply"
        cat "$work/host.out" "$work/host.err"
        exit 1
    fi
    if ! wait_for 20 has_size 1 "${size_of[$before]}"; then
        echo "round $round: opened at $(geometry 1), expected ${size_of[$before]}"
        xwininfo -root -tree | grep -A3 "host 1" | head -n 8
        send sizes
        echo "host: $reply"
        round_failures=$((round_failures + 1))
    fi
    if [ "$round" = 1 ]; then
        sleep 1
        check "the first editor is drawn in its window (bar and photograph)" wait_for 20 shows_editor 1
        shot first-open
    fi
    after=${next_of[$before]}
    if ! scale_to 1 "${size_of[$after]}" || [ "$(remembered)" != "$after" ]; then
        echo "round $round: after the scale button $(geometry 1), file $(remembered), expected ${size_of[$after]}, $after"
        round_failures=$((round_failures + 1))
    fi
    [ "$round" = 1 ] && { sleep 1; shot first-scaled; }
    send "close 1"
    wait_for 10 gone 1 || { echo "round $round: the window stayed"; round_failures=$((round_failures + 1)); }
    # One failing round says enough; the rest would only wait out their timeouts.
    [ "$round_failures" = 0 ] || break
done
check "20 rounds of open, scale button, close: every window opened at the remembered size and followed the button" \
    equals "$round_failures" 0
check "the host is alive after 20 rounds" alive
alive || { cat "$work/host.err"; report host-windows; exit 1; }
check "twenty clicks from 100 % leave 75 in the window-size file" equals "$(cat "$sizefile")" 75

# --- three instances at once, each scaled on its own ----------------------------------------------------
echo 100 >"$sizefile"
for k in 1 2 3; do send "open $k"; done
all_open() { has_size 1 884x970 && has_size 2 884x970 && has_size 3 884x970; }
check "three editors open at once at 100 %" wait_for 20 all_open
check "instance 2's window follows its own scale button" scale_to 2 751x828
sleep 1
others_stay() { has_size 1 884x970 && has_size 3 884x970; }
check "instances 1 and 3 keep their size" others_stay
check "instance 2 draws its editor at 85 % (bar and photograph)" wait_for 10 shows_editor 2
shot three

# --- five values typed in a row -------------------------------------------------------------------------
# Each click comes with the pointer's arrival, in one go, as a quick hand makes it: the field it opens keeps the
# keys until Return, every time. Instance 1 is at 100 %; the values sit at these points of its editor.
value_is() { send "value 1 $1" && [[ "$reply" =~ ^ok\ $2([^0-9]|$) ]]; }
field_open() { # x y of a value in instance 1's editor
    local w image=$work/field.xwd
    w=$(window_of 1)
    [ -n "$w" ] && xwd -id "$w" -silent >"$image" && not_background $(($1 - 30)) "$2"
}
check "instance 1 stands still and shows its editor before typing" eval 'settled 1 && wait_for 20 shows_editor 1'
read -r -a g1 <<<"$(geometry 1)"
typed=0
# Keys by name: xdotool's type sends a minus that JUCE's keymap does not know under Xvfb.
for entry in "Mic Height|553|782|1 period 2|1.20" "Mix|658|782|4 5|45" "Output|762|782|minus 3|-3.0" \
    "Early|242|947|minus 2|-2.0" "Tail|346|947|3|3.0"; do
    IFS='|' read -r name x y keys shown <<<"$entry"
    xdotool mousemove $((g1[2] + x)) $((g1[3] + y)) click 1
    # Typed once the field is there (a value's box is the panel's background until then): on a loaded machine it
    # opens late, not differently.
    wait_for 5 field_open "$x" "$y"
    # shellcheck disable=SC2086 # one key name a word
    xdotool key --delay 40 $keys Return
    if wait_for 5 value_is "$name" "$shown"; then typed=$((typed + 1)); else echo "$name reads '$reply'"; fi
done
check "five values typed in a row into five knobs all land ($typed of 5)" equals "$typed" 5

# --- a window closed in the middle of a drag ------------------------------------------------------------
# Instance 1's gesture counts into $begun and $ended; empty unless the host answered in its own form.
counts() {
    begun='' ended=''
    send "gestures 1" && [[ "$reply" =~ ^ok\ begun\ ([0-9]+)\ ended\ ([0-9]+)$ ]] &&
        begun=${BASH_REMATCH[1]} ended=${BASH_REMATCH[2]}
}
# Instance 1 is at 100 %: the drum kit (the source) stands at (382, 305) in its editor.
check "instance 1 stands still and shows its editor" eval 'settled 1 && wait_for 20 shows_editor 1'
counts
begun_before=$begun ended_before=$ended
read -r -a g1 <<<"$(geometry 1)"
xdotool mousemove $((g1[2] + 382)) $((g1[3] + 305)) mousedown 1
sleep 0.3
xdotool mousemove $((g1[2] + 420)) $((g1[3] + 330))
sleep 0.3
counts
check "pressing on the source begins its gestures ($begun_before/$ended_before -> $begun/$ended)" \
    eval '[ -n "$begun" ] && [ "$begun" -gt "$begun_before" ] && [ "$ended" = "$ended_before" ]'
send "close 1"
xdotool mouseup 1
counts
check "closing the window mid-drag ends every gesture it began ($begun/$ended)" eval '[ -n "$begun" ] && [ "$ended" = "$begun" ]'
check "closing a window mid-drag leaves the host alive" alive
check "the closed window is gone" wait_for 10 gone 1
send "open 1"
check "the instance opens again after the mid-drag close" wait_for 20 has_size 1 "${size_of[$(remembered)]}"
for k in 1 2 3; do send "close $k"; done
all_gone() { gone 1 && gone 2 && gone 3; }
check "every window closes" wait_for 10 all_gone

echo quit >&4
wait_for 10 eval '! alive'
check "the host quits within 10 s of being asked" eval '! alive'
alive && kill "$host_pid"
wait "$host_pid"
status=$?
check "the host quits cleanly (status 0)" equals "$status" 0
grep -v '^$' "$work/host.err" | head -n 20

report host-windows
