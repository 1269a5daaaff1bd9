#!/usr/bin/env bash
# Opens the built LV2 editor in a real host, jalv (its GTK3 and Qt5 front ends), under Xvfb with a window
# manager and a JACK server without a sound card, and checks what a user sees: the window sizes, the host's
# window following the scale button round all three sizes, the host's own shortcut working after clicks in the
# editor while typed text still reaches its Save As box, a window capped below the editor's height, and a few
# pixels of each screenshot. Every process it starts is ended by its own id.
set -uo pipefail
bundle=$1
screen=1600x1200
source "$(dirname "$0")/desktop.sh"
mkdir -p "$home/.lv2"
cp -r "$bundle" "$home/.lv2/"

server="qx-jalv-$$"
HOME=$home jackd -r -n "$server" -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
pids+=($!)
HOME=$home JACK_DEFAULT_SERVER=$server jack_wait -w -t 20 >/dev/null

# Geometry "W H X Y" (absolute) of the plug-in's own window: the innermost nameless window of at least
# 300 pixels under the host's top-level window.
plugin_window() {
    local top
    top=$(xdotool search --name '^QX Room$' 2>/dev/null | head -n1)
    [ -n "$top" ] || return 1
    xwininfo -tree -id "$top" | awk '/has no name/ && $6 ~ /^[0-9]+x[0-9]+/ {
        split($6, g, /[x+]/); split($7, a, /\+/); if (g[1] >= 300) line = $1 " " g[1] " " g[2] " " a[2] " " a[3] }
        END { if (line == "") exit 1; print line }'
}
top_window() { xdotool search --name '^QX Room$' 2>/dev/null | head -n1; }

start_jalv() {
    HOME=$home JACK_DEFAULT_SERVER=$server LV2_PATH=$home/.lv2 "$1" urn:quarrow-audio:qx-room >"$work/$1.log" 2>&1 &
    jalv_pid=$!
    pids+=($jalv_pid)
    for _ in $(seq 150); do plugin_window >/dev/null && break; sleep 0.2; done
    sleep 2
}
stop_jalv() {
    kill "$jalv_pid" 2>/dev/null
    wait "$jalv_pid" 2>/dev/null
    sleep 1
}
# --- GTK3 ------------------------------------------------------------------------------------------------
rm -f "$sizefile"
start_jalv jalv.gtk3
read -r win w h x y <<<"$(plugin_window)"
echo "jalv.gtk3 opens: plug-in window ${w}x${h}"
check "GTK3 opens the editor whole at 100 %" equals "${w}x${h}" 884x970
shot gtk3-100
check "GTK3 bar between the preset and scale buttons is the background" background $((x + 600)) $((y + 12))
check "GTK3 photograph is drawn" not_background $((x + 300)) $((y + 220))

top_size() { xwininfo -id "$(top_window)" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w " " h }'; }
read -r top_w top_h <<<"$(top_size)"
menu=$((top_h - h)) # jalv's own menu above the editor, whatever the theme makes of it
fixed() {
    local hints
    hints=$(xprop -id "$(top_window)" WM_NORMAL_HINTS)
    grep -q "minimum size: $top_w by $top_h" <<<"$hints" && grep -q "maximum size: $top_w by $top_h" <<<"$hints"
}
check "GTK3 window is fixed at the editor's size (the bundle says the user does not resize it)" fixed

# The scale button three times round: the host's window follows each size.
scaled_to() { read -r _ sw sh _ <<<"$(plugin_window)" && [ "${sw}x${sh}" = "$1" ] && [ "$(top_size)" = "$2" ]; }
for step in "85 751 828" "75 663 734" "100 884 970"; do
    read -r percent editor_w editor_h <<<"$step"
    editor_size=${editor_w}x$editor_h
    window_size="$editor_w $((editor_h + menu))"
    read -r win w h x y <<<"$(plugin_window)"
    xdotool mousemove $((x + w - 28)) $((y + 13)) click 1
    # Polled to the end: GTK names more than one window "QX Room", and one that goes away in the meantime makes
    # a single look fail.
    check "GTK3 window follows the scale button to $percent % (editor $editor_size, window ${window_size/ /x})" \
        wait_for 15 scaled_to "$editor_size" "$window_size"
    read -r win w h x y <<<"$(plugin_window)"
    echo "jalv.gtk3 after the scale button: plug-in window ${w}x${h}, host window $(top_size | tr ' ' x)"
    check "the scale button writes $percent to the window-size file" equals "$(cat "$sizefile" 2>/dev/null)" "$percent"
    if [ "$percent" = 85 ]; then
        sleep 1
        shot gtk3-85
        check "GTK3 at 85 %: the editor's lower right corner is drawn to the window's edge" \
            not_black $((x + w - 5)) $((y + h - 5))
        check "GTK3 at 85 %: the photograph is drawn" not_background $((x + 250)) $((y + 190))
    fi
done
stop_jalv

# --- Keys stay with the host: after a click anywhere in the editor, jalv's own Ctrl+Q still quits --------
quits_on_ctrl_q() {
    xdotool key ctrl+q
    wait_for 5 bash -c "! kill -0 $jalv_pid 2>/dev/null"
}
for place in "the picture 300 226" "the Size knob 450 556" "the Timing button 658 573" "the bar's < button 13 13" \
    "the panel's background 150 446"; do
    read -r -a words <<<"$place"
    px=${words[-2]}
    py=${words[-1]}
    what=${place% * *}
    rm -f "$sizefile"
    start_jalv jalv.gtk3
    read -r win w h x y <<<"$(plugin_window)"
    xdotool mousemove $((x + px)) $((y + py)) click 1
    sleep 1
    check "after a click on $what, jalv's Ctrl+Q quits (the host keeps its keys)" quits_on_ctrl_q
    stop_jalv
done

# Another program had the keys before the click into the editor: the window manager gives them to jalv, and the
# editor never hands them back to that program; jalv's Ctrl+Q still quits.
start_jalv jalv.gtk3
read -r win w h x y <<<"$(plugin_window)"
xmessage -geometry 300x80+1280+40 "another program" >/dev/null 2>&1 &
pids+=($!)
other_window() { xdotool search --name '^xmessage$' 2>/dev/null | head -n1; }
wait_for 10 other_window >/dev/null
other=$(other_window)
other_has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$other" ]; }
xdotool windowactivate "$other" 2>/dev/null
check "the other program has the keys before the click" wait_for 5 other_has_keys
# The pointer comes in while the other program still has the keys, as a hand moves before it clicks.
xdotool mousemove $((x + 300)) $((y + 226))
sleep 0.5
xdotool click 1
jalv_has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(top_window)" ]; }
wait_for 5 jalv_has_keys
sleep 1 # the editor's give-back, and a look shortly after it, have had their time
check "after the click into the editor the keys are jalv's, not the other program's" jalv_has_keys
check "and jalv's Ctrl+Q quits" quits_on_ctrl_q
stop_jalv

# Text still reaches the editor where it asks for it: the preset menu's User > Save As..., a name typed, Return.
presets="$home/.config/Application Support/Quarrow Audio/QX Room/Presets"
start_jalv jalv.gtk3
read -r win w h x y <<<"$(plugin_window)"
dialog_has_keys() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Save Preset" ]; }
# The menu and its submenu open in their own time on a loaded machine: the walk is tried again when no box came.
open_save_as() {
    xdotool mousemove $((x + 130)) $((y + 13)) click 1
    sleep 2
    xdotool mousemove $((x + 61)) $((y + 164))
    sleep 1.5
    xdotool mousemove $((x + 200)) $((y + 164))
    sleep 1
    xdotool mousemove $((x + 278)) $((y + 164)) click 1
    wait_for 10 dialog_has_keys
}
for _ in 1 2 3; do open_save_as && break; xdotool mousemove $((x + 600)) $((y + 13)) click 1; sleep 1; done
check "Save As opens its box with the keys" dialog_has_keys
shot save-as
xdotool type --delay 40 "Typed Name"
sleep 0.5
xdotool key Return
check "a name typed into Save As is saved in jalv" wait_for 5 test -f "$presets/Typed Name.xml"
stop_jalv

# Values typed into knob after knob all land, the same knob twice among them, with the give-back active; the
# plug-in's own Save As reads them back, and the host's Ctrl+Q still quits afterwards.
start_jalv jalv.gtk3
read -r win w h x y <<<"$(plugin_window)"
field_closed() { # x y: the value's field has closed, its box the panel's background again
    shot && background "$1" "$2"
}
field_open() { shot && not_background "$1" "$2"; }
typed=0
for entry in "mix 658 782 45 45" "mix 658 782 33 33" "size 450 616 110 110" "height 553 782 2.5 2.5" \
    "out 762 782 -3 -3" "early 242 947 -6 -6"; do
    read -r id vx vy text value <<<"$entry"
    xdotool mousemove $((x + vx)) $((y + vy)) click 1
    # Typed only once the field is there: on a loaded machine it opens late, not differently.
    wait_for 5 field_open $((x + vx - 30)) $((y + vy))
    xdotool type --delay 40 -- "$text"
    xdotool key Return
    wait_for 5 field_closed $((x + vx - 30)) $((y + vy)) && typed=$((typed + 1))
done
check "each typed value's field closes on Return (6 of 6)" equals "$typed" 6
# The user menu as before: with no preset of the user's, Save As stands where the walk above finds it.
rm -f "$presets"/*.xml
for _ in 1 2 3; do open_save_as && break; xdotool mousemove $((x + 600)) $((y + 13)) click 1; sleep 1; done
xdotool type --delay 40 "Typed Values"
xdotool key Return
wait_for 5 test -f "$presets/Typed Values.xml"
holds() { grep -q "<PARAM id=\"$1\" value=\"$2\"/>" "$presets/Typed Values.xml" 2>/dev/null; }
for pair in "mix 33.0" "size 110.0" "height 2.5" "out -3.0" "early -6.0"; do
    read -r id value <<<"$pair"
    check "the value typed into $id ($value) reached the plug-in" holds "$id" "$value"
done
sleep 1
check "after typing into the knobs, jalv's Ctrl+Q quits (the keys went back to the host)" quits_on_ctrl_q
stop_jalv

# A host that sends the editor's window keys while it keeps the focus (Ardour with its keyboard button on; a GTK
# socket passing on a key it has no use for) gives the editor the keyboard round: after a click on the picture,
# Tabs sent to the window go round the bar's eight stops, Room and Surface to Size, three Ups raise it, Return
# opens its field and 115 typed lands. A click then gives the keys back: jalv's Ctrl+Q quits.
start_jalv jalv.gtk3
read -r win w h x y <<<"$(plugin_window)"
xdotool mousemove $((x + 300)) $((y + 226)) click 1
sleep 1
send() { xdotool key --window "$win" "$@"; sleep 0.2; }
for _ in $(seq 11); do send Tab; done
send Up Up Up
shot sent-keys
check "keys sent by the host move the focus ring to Size" not_background $((x + 490)) $((y + 563))
send Return
wait_for 5 field_open $((x + 420)) $((y + 616))
send 1 1 5 Return
rm -f "$presets"/*.xml
for _ in 1 2 3; do open_save_as && break; xdotool mousemove $((x + 600)) $((y + 13)) click 1; sleep 1; done
xdotool type --delay 40 "Sent Keys"
xdotool key Return
wait_for 5 test -f "$presets/Sent Keys.xml"
check "the value typed with keys the host sent (115) reached the plug-in" grep -q '<PARAM id="size" value="115.0"/>' "$presets/Sent Keys.xml"
xdotool mousemove $((x + 300)) $((y + 226)) click 1
sleep 1
check "after a click, jalv's Ctrl+Q quits again" quits_on_ctrl_q
stop_jalv

# --- Qt5: caps its window at two thirds of the screen's height -------------------------------------------
rm -f "$sizefile"
start_jalv jalv.qt5
parent_height() { xwininfo -tree -id "$1" | awk '/Parent window id/ { print $4 }' | xargs -I{} xwininfo -id {} | awk '/Height:/ { print $2 }'; }
fitted() { read -r fwin _ fh _ <<<"$(plugin_window)" && [ -n "$fwin" ] && [ "$fh" -le "$(parent_height "$fwin")" ]; }
wait_for 20 fitted
sleep 1
read -r win w h x y <<<"$(plugin_window)"
parent_h=$(parent_height "$win")
echo "jalv.qt5 opens: plug-in window ${w}x${h} in a host area ${parent_h} high"
check "Qt5 editor fits the host's capped window (nothing cut off)" at_most "$h" "$parent_h"
check "Qt5 editor was given less than its full height" at_most "$h" 969
shot qt5-fitted
check "Qt5 content is centred: the band at its left is background" background $((x + 20)) $((y + 150))
check "Qt5 content reaches the window's bottom (its last row is drawn, not blank)" drawn_strip $((x + w / 4)) $((y + h - 60)) $((w / 2)) 50

# jalv's Qt5 window keeps the size it opened at: after the scale button the editor still fills it, with no band
# of jalv's own colour at its side. The button sits at the right end of the bar, which is as wide as the content.
opened="${w}x${h}"
shown_width=$((w < (h - 26) * 884 / 944 ? w : (h - 26) * 884 / 944))
xdotool mousemove $((x + (w + shown_width) / 2 - 28)) $((y + 13)) click 1
remembered() { [ "$(cat "$sizefile" 2>/dev/null)" = "$1" ]; }
check "the Qt5 scale button writes 85 to the window-size file" wait_for 5 remembered 85
fills() { read -r _ fw fh _ <<<"$(plugin_window)" && [ "${fw}x${fh}" = "$opened" ]; }
check "Qt5 editor fills the window jalv keeps after the scale button ($opened)" wait_for 10 fills
sleep 1
shot qt5-after-scale
check "Qt5 after the scale button: the window's right edge is the editor's background, not jalv's" \
    background $((x + w - 12)) $((y + 150))
# jalv's Qt window hands the keys straight back to the editor's window when asked to take them: they go to a
# window of its own beside the editor's, and its Ctrl+Q quits after a click on the picture.
xdotool mousemove $((x + w / 2)) $((y + h / 4)) click 1
sleep 1
check "after a click on the picture, jalv.qt5's Ctrl+Q quits (the host keeps its keys)" quits_on_ctrl_q
stop_jalv

# The window manager gives jalv's Qt window itself the keys (a switch to it, a click on its title bar). X then
# sends each key to the window under the pointer inside it, the editor's, which must pass it up: with the pointer
# over the editor and no click, Ctrl+Q quits.
start_jalv jalv.qt5
read -r win w h x y <<<"$(plugin_window)"
holds_keys() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(top_window)" ]; }
xdotool windowactivate "$(top_window)" 2>/dev/null
check "jalv.qt5's own window has the keys" wait_for 5 holds_keys
xdotool mousemove $((x + w / 2)) $((y + h / 4))
passes_keys_up() { ! xwininfo -events -id "$win" | grep -q KeyPress; }
check "with the pointer over the editor, the editor's window leaves the keys to jalv.qt5" wait_for 5 passes_keys_up
check "and jalv.qt5's Ctrl+Q quits" quits_on_ctrl_q
stop_jalv

# The same switch with the pointer already resting over the editor, from another program that had the keys
# (the one started above, or a new one).
start_jalv jalv.qt5
read -r win w h x y <<<"$(plugin_window)"
if ! other_window >/dev/null; then
    xmessage -geometry 300x80+1280+40 "another program" >/dev/null 2>&1 &
    pids+=($!)
fi
wait_for 10 other_window >/dev/null
other=$(other_window)
# The user works a moment in the other program, then the pointer comes over the editor and rests there; the
# editor's window takes keys again, as it must while the keys are elsewhere (a host may send it some).
xdotool mousemove 1430 80
xdotool windowactivate "$other" 2>/dev/null
wait_for 5 other_has_keys
sleep 1
xdotool mousemove $((x + w / 2)) $((y + h / 4))
takes_keys() { xwininfo -events -id "$win" | grep -q KeyPress; }
wait_for 5 takes_keys
xdotool windowactivate "$(top_window)" 2>/dev/null
check "after a switch back to jalv.qt5 its own window has the keys" wait_for 5 holds_keys
check "and the editor's window, under the resting pointer, leaves them to jalv.qt5" wait_for 5 passes_keys_up
check "and jalv.qt5's Ctrl+Q quits" quits_on_ctrl_q
stop_jalv

# A value typed after a click on it leaves no focus ring on its knob once the keys are back with the host (the ring
# showed while the pointer rested on the value, as a user's does).
start_jalv jalv.qt5
wait_for 20 fitted
read -r win w h x y <<<"$(plugin_window)"
# Where a point of the full-size editor shows in jalv's window, which may be smaller: the bar keeps its height,
# the rest is scaled to fit and centred.
at() {
    awk -v x0="$x" -v y0="$y" -v w="$w" -v h="$h" -v px="$1" -v py="$2" 'BEGIN { s = (h - 26) / 944; if (w / 884 < s) s = w / 884
        if (s > 1) s = 1; printf "%d %d\n", x0 + (w - 884 * s) / 2 + px * s, y0 + 26 + (py - 26) * s }'
}
read -r vx vy <<<"$(at 658 782)"
read -r fx fy <<<"$(at 628 782)"
xdotool mousemove "$vx" "$vy" click 1
wait_for 5 field_open "$fx" "$fy"
xdotool type --delay 40 45
xdotool key Return
wait_for 5 field_closed "$fx" "$fy"
wait_for 5 holds_keys
# The ring circles Mix's dial about 43 px from its centre (657, 731) at full size: left and right of it, the
# panel's background.
shot mix-typed
no_ring() {
    local r px py
    for r in 41 42 43 44 45; do
        for side in -1 1; do
            read -r px py <<<"$(at $((657 + side * r)) 731)"
            background "$px" "$py" || return 1
        done
    done
}
check "after a value typed into jalv.qt5, Mix's knob shows no focus ring" no_ring
stop_jalv

report jalv
