#!/usr/bin/env bash
# Redraws every embedded picture into resources/ (the same files each time) and writes a contact sheet of
# all rooms with the default source and microphones to out/artwork-contact-sheet.png.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target qx-artwork
build/qx-artwork resources out/artwork-contact-sheet.png
