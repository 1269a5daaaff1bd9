#!/usr/bin/env bash
# Runs the LV2 editor host test (qx_lv2_editor_host, tests/host/Lv2EditorHost.cpp) on a display of its own
# with a window manager and a throw-away home. Usage: lv2-editor-host.sh PROGRAM BUNDLE LIBRARY.
set -uo pipefail
program=$1
screen=1600x1200
source "$(dirname "$0")/desktop.sh"
timeout -k 5 300 env HOME="$home" "$program" "$2" "$3"
