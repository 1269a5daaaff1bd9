#!/usr/bin/env bash
# The built LV2 in Ardour 7, headless: ardour7-lua with Ardour's dummy audio backend (no JACK, no display)
# runs ardour-values.lua, which reads the plug-in's automation controls as Ardour shows them. Usage:
# ardour-values.sh LV2_BUNDLE. The one process it starts is ended by its own id.
set -uo pipefail
bundle=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.lv2" "$work/sessions"
cp -r "$bundle" "$work/home/.lv2/"

HOME=$work/home LV2_PATH=$work/home/.lv2 QX_SESSIONS=$work/sessions \
    ardour7-lua "$(dirname "$0")/ardour-values.lua" >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAILED: ardour7-lua still running after 120 s"
    kill "$pid"
fi
wait "$pid"

grep -E '^(ok|FAILED):|^[0-9]+ passed' "$work/out"
# Anything else Ardour said about the plug-in's messages is a fault too.
if grep -iE 'error|unknown property' "$work/out"; then
    echo "FAILED: Ardour reported the above"
    exit 1
fi
grep -qE '^[0-9]+ passed, 0 failed$' "$work/out" || {
    grep -vE '^(ok|FAILED):' "$work/out" | tail -n 20
    exit 1
}
