#!/usr/bin/env bash
# The main job: build the plug-ins (VST3, LV2, Standalone) and the offline renderer, install the plug-ins
# for this user, and render a short demo through three contrasting rooms.
set -euo pipefail
cd "$(dirname "$0")/.."
# Fresh clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target QXRoom_VST3 QXRoom_LV2 QXRoom_Standalone qx-room-render

artefacts="build/QXRoom_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/QX Room.vst3" "$HOME/.lv2/QX Room.lv2"
cp -r "$artefacts/VST3/QX Room.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/QX Room.lv2" "$HOME/.lv2/"
echo "Installed: $HOME/.vst3/QX Room.vst3, $HOME/.lv2/QX Room.lv2"
echo "Standalone: $artefacts/Standalone/QX Room"

bash scripts/demo.sh build/qx-room-render out/demo
