# Sourced by the real-window host tests: a display of their own (Xvfb of $screen, openbox as the window
# manager), a throw-away home, checks that count, polling, screenshots and pixel tests. Every process started
# goes into pids and is ended by its own id when the script exits.
work=$(mktemp -d)
pids=()
failures=0
checks=0

finish() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap finish EXIT

check() { # description, then a command that succeeds when it holds
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# Prints the count, keeps the screenshots in $QX_TEST_OUT/$1 when asked, and fails if any check did.
report() {
    echo "$((checks - failures)) passed, $failures failed"
    if [ -n "${QX_TEST_OUT:-}" ]; then
        mkdir -p "$QX_TEST_OUT/$1" && find "$work" -maxdepth 1 -name '*.png' ! -name shot.png -exec cp {} "$QX_TEST_OUT/$1/" \;
    fi
    [ "$failures" = 0 ]
}

# A throw-away home: hosts and JUCE's LV2 code would otherwise find an installed copy first, and the
# window-size file of the person running the tests stays untouched.
home=$work/home
mkdir -p "$home"
sizefile="$home/.config/Application Support/Quarrow Audio/window-size.txt"

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# Windows mapped before the window manager runs are never decorated or placed.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

# Polls a condition for up to N seconds: a loaded machine answers late, not differently.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
equals() { [ "$1" = "$2" ]; }
at_most() { [ "$1" -le "$2" ]; }

# The whole screen, kept as $work/NAME.png when named; the pixel tests read the last one.
shot() { xwd -root -silent | convert xwd:- "$work/shot.png" && { [ -z "${1:-}" ] || cp "$work/shot.png" "$work/$1.png"; }; }
# The pixel tests read $image when set (one window's capture, in its own coordinates), else the last screenshot.
# "r g b" of one pixel.
pixel() { convert "${image:-$work/shot.png}" -format '%[fx:int(255*p{'"$1,$2"'}.r)] %[fx:int(255*p{'"$1,$2"'}.g)] %[fx:int(255*p{'"$1,$2"'}.b)]' info:; }
near() { # x y r g b: the pixel is that colour within 8 per channel
    local p
    read -r -a p <<<"$(pixel "$1" "$2")"
    [ ${#p[@]} = 3 ] && [ $((${p[0]} - $3)) -le 8 ] && [ $(($3 - ${p[0]})) -le 8 ] && [ $((${p[1]} - $4)) -le 8 ] &&
        [ $(($4 - ${p[1]})) -le 8 ] && [ $((${p[2]} - $5)) -le 8 ] && [ $(($5 - ${p[2]})) -le 8 ]
}
drawn_strip() { # x y w h: the area holds a picture, not one flat colour
    local sd
    sd=$(convert "${image:-$work/shot.png}" -crop "${3}x${4}+${1}+${2}" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
    [ -n "$sd" ] && [ "$sd" -ge 30 ]
}
readable() { [ "$(pixel "$1" "$2" | wc -w)" = 3 ]; }
background() { near "$1" "$2" 16 19 28; }
not_black() { readable "$1" "$2" && ! near "$1" "$2" 0 0 0; }
not_background() { readable "$1" "$2" && ! background "$1" "$2"; }
