#!/usr/bin/env bash
# The built LV2 bundle as Debian's command-line tools see it: lv2_validate checks its description against the
# installed LV2 vocabulary, and lv2file (a host without bounded block lengths or options, which users batch files
# with) renders a file through it in blocks longer than any it prepared for. (lv2proc offers no feature at all,
# not even the URID map that a plug-in with a state or event ports needs, and loads no such plug-in.) Usage: lv2-command-line.sh BUNDLE. Ends with "N passed, N failed".
set -uo pipefail
bundle=$1
uri=urn:quarrow-audio:qx-room
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A throw-away home and LV2 path: an installed copy in ~/.lv2 would shadow the built bundle.
mkdir -p "$work/home/.lv2"
cp -r "$bundle" "$work/home/.lv2/"
export HOME=$work/home LV2_PATH=$work/home/.lv2
passed=0 failed=0
check() { # name, then the command; the command's output is shown only when it fails
    local name=$1
    shift
    if out=$("$@" 2>&1); then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        echo "$out" | tail -n 20
        failed=$((failed + 1))
    fi
}

validate() {
    local report
    # lv2_validate splits its arguments at spaces, as the bundle's name has one.
    cp -r "$bundle" "$work/validate.lv2"
    report=$(lv2_validate "$work/validate.lv2"/*.ttl 2>&1)
    echo "$report"
    echo "$report" | grep -q "Found 0 errors" && ! echo "$report" | grep -qi "^error"
}
check "lv2_validate finds no error" validate

# A second of stereo: an impulse, then a tone that stops halfway.
sox -n -r 48000 -c 2 -b 24 "$work/in.wav" synth 1 sine 440 vol 0.25 trim 0 0.5 pad 0 0.5
# The room must be heard in the output: its level after the input stopped.
heard() { # file
    local rms
    rms=$(sox "$1" -n trim 0.55 0.3 stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    echo "room after the tone: RMS $rms"
    awk -v r="$rms" 'BEGIN { exit !(r > 1e-4 && r < 1) }'
}
render_lv2file() { lv2file -i "$work/in.wav" -o "$work/lv2file.wav" -b 10000 "$uri" && heard "$work/lv2file.wav"; }
check "lv2file renders a file in blocks of 10000 frames" render_lv2file

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
