#!/usr/bin/env bash
# Re-renders every embedded picture: Blender's path tracer draws the rooms and objects from the scenes in
# tools/artwork/blender, qx-artwork turns the renders into resources/ and paints the contact sheet
# out/artwork-contact-sheet.png. With --preview: quick small drafts into out/artwork/preview only.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"

preview=()
[ "${1:-}" = "--preview" ] && preview=(--preview)

bash scripts/setup.sh --artwork
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target qx-artwork

mkdir -p out/artwork
build/qx-artwork scene out/artwork/scene.json
if [ ${#preview[@]} -gt 0 ]; then
  blender -b --factory-startup --python-exit-code 1 -P tools/artwork/blender/render.py -- out/artwork/scene.json \
    out/artwork/preview --preview
  exit 0
fi
# A fresh folder, so a failed render can never leave an older picture behind to be finished.
rm -rf out/artwork/raw
start=$(date +%s)
blender -b --factory-startup --python-exit-code 1 -P tools/artwork/blender/render.py -- out/artwork/scene.json \
  out/artwork/raw | grep --line-buffered -E '^(rendered|camera)|Error|Traceback'
echo "rendered in $(( ($(date +%s) - start) / 60 )) min"
build/qx-artwork finish out/artwork/raw resources
build/qx-artwork sheet resources out/artwork-contact-sheet.png
echo "contact sheet: out/artwork-contact-sheet.png"
