#!/usr/bin/env bash
# Renders a spoken test line through three contrasting presets, plus one impulse-response plot.
set -euo pipefail
render="$1"
out="$2"
mkdir -p "$out"

espeak-ng -s 150 -w "$out/dry-voice.wav" \
    "This is Q X Room. One voice, three rooms: a vocal booth, a stone room and a huge warehouse."

"$render" "$out/dry-voice.wav" "$out/vocal-booth.wav" --preset "Vocal Booth"
"$render" "$out/dry-voice.wav" "$out/stone-room.wav" --preset "Choir Stone Room"
"$render" "$out/dry-voice.wav" "$out/warehouse.wav" --preset "Huge Warehouse" --set mix=60
"$render" --ir "$out/warehouse-ir.wav" --plot "$out/warehouse-ir.png" --preset "Huge Warehouse"

echo "Demo written to $(cd "$out" && pwd)"
