#!/usr/bin/env bash
# Installs the Debian packages the build needs and unpacks JUCE 8.0.6 (Debian's trixie
# source package, with Debian's patches applied, then ours from scripts/juce-patches) into a cache outside the clone.
# --artwork also installs Blender, which only scripts/artwork.sh uses to re-render the pictures.
set -euo pipefail

JUCE_VERSION="8.0.6+ds-2"
JUCE_ORIG_SHA256="4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef"
CACHE="${QX_CACHE:-$HOME/.cache/qx-room}"
JUCE_DIR="$CACHE/juce-8.0.6"
PATCHES_DIR="$(cd "$(dirname "$0")" && pwd)/juce-patches"
# The unpacked JUCE records which of our patches it carries; another set unpacks it afresh.
patch_set=$(cd "$PATCHES_DIR" && for p in $(LC_ALL=C ls ./*.patch); do sha256sum < "$p" | cut -c1-64; done | sha256sum | cut -c1-64)

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev ccache clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev clang libclang-rt-dev
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
  libjpeg-dev libpng-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
  ladspa-sdk
  fonts-dejavu-core xvfb sox espeak-ng
  jalv openbox jackd2 x11-utils x11-apps xdotool libqt5x11extras5 imagemagick ardour
  lv2file lv2-dev sordi
)
[ "${1:-}" = "--artwork" ] && packages+=(blender)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

need_update=1
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -qq
  need_update=0
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$JUCE_DIR/.unpacked" ] && [ "$(cat "$JUCE_DIR/.patched" 2>/dev/null)" = "$patch_set" ]; then
  echo "JUCE ready in $JUCE_DIR"
  exit 0
fi

mkdir -p "$CACHE/src"
cd "$CACHE/src"
# JUCE's source package: fetched once, kept beside the unpacked tree.
if [ ! -f "juce_$JUCE_VERSION.dsc" ]; then
  # A deb-src entry for trixie, on the same mirror the machine already uses.
  list=/etc/apt/sources.list.d/qx-trixie-src.list
  if [ ! -f "$list" ]; then
    uri=$(grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | grep -v security | head -n1 || true)
    if [ -z "$uri" ]; then
      uri=$(grep -hE '^\s*deb\s' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | grep -v security | head -n1 || true)
    fi
    [ -n "$uri" ] || { echo "setup: no Debian apt source found" >&2; exit 1; }
    echo "deb-src $uri trixie main" | as_root tee "$list" >/dev/null
    need_update=1
  fi
  [ "$need_update" = 0 ] || as_root apt-get update -qq
  apt-get source --download-only "juce=$JUCE_VERSION"
fi

orig=$(ls juce_8.0.6+ds.orig.tar.* | head -n1)
echo "$JUCE_ORIG_SHA256  $orig" | sha256sum -c -
rm -rf "$JUCE_DIR" "$JUCE_DIR.new"
dpkg-source -x "juce_$JUCE_VERSION.dsc" "$JUCE_DIR.new"
# Each patch must apply exactly: a JUCE without the lines it expects stops here.
for p in "$PATCHES_DIR"/*.patch; do
  patch -d "$JUCE_DIR.new" -p1 --forward --batch --no-backup-if-mismatch < "$p" \
    || { echo "setup: $(basename "$p") does not apply to JUCE $JUCE_VERSION" >&2; exit 1; }
done
echo "$patch_set" > "$JUCE_DIR.new/.patched"
touch "$JUCE_DIR.new/.unpacked"
mv "$JUCE_DIR.new" "$JUCE_DIR"
echo "JUCE ready in $JUCE_DIR"
