#!/usr/bin/env bash
# Makes the browser build's toolchain once per machine: Debian's emscripten, and the SDL family and
# FreeType built for it from Debian's own source packages (never Emscripten's downloading ports).
# The result is cached under ${XDG_CACHE_HOME:-~/.cache}/hoistling/, keyed by the source packages'
# and emscripten's versions, so a fresh clone on the same machine reuses it.
# Usage: scripts/web_toolchain.sh   (prints the prefix folder on its last line)
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
"$(dirname "$0")/deps.sh" web >&2

# apt-get source needs deb-src lines: mirror the machine's own deb entries (same mirror and suites).
has_src() {
  grep -rqsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}
if ! has_src; then
  echo "Adding deb-src entries for the machine's Debian sources" >&2
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -qi 'debian' "$f" || continue
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    lines=$(sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list)
    if [ -n "$lines" ]; then
      echo "$lines" | $sudo tee /etc/apt/sources.list.d/hoistling-src.list >/dev/null
    fi
  fi
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/hoistling-src.sources
  fi
  rm -f "$tmp"
  $sudo apt-get update -qq
fi

srcs=(freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf)
version_of() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}
if [ -z "$(version_of libsdl2)" ]; then
  $sudo apt-get update -qq
fi
key="emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
declare -A ver
for s in "${srcs[@]}"; do
  ver[$s]=$(version_of "$s")
  [ -n "${ver[$s]}" ] || { echo "no source package $s" >&2; exit 1; }
  key+=" $s=${ver[$s]}"
done
hash=$(echo "$key" | sha256sum | cut -c1-16)
root="${XDG_CACHE_HOME:-$HOME/.cache}/hoistling/web-$hash"
prefix="$root/prefix"
if [ -f "$root/done" ]; then
  echo "$prefix"
  exit 0
fi

echo "Building the web toolchain into $root ($key)" >&2
rm -rf "$root"
mkdir -p "$root/src" "$prefix"
echo "$key" >"$root/key"
# Debian's emscripten ships its system libraries prebuilt, in a cache it keeps frozen.
# Debian's emcc needs Node to find acorn and friends at -O1 and above.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

cd "$root/src"
for s in "${srcs[@]}"; do
  apt-get source -qq --download-only "$s=${ver[$s]}" >&2
  dpkg-source -x "${s}_${ver[$s]#*:}.dsc" "$root/src/$s" >/dev/null
done
srcdir() { echo "$root/src/$1"; }

cm() { # cm NAME SRC [cmake args]: configure, build and install one library into the prefix
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$root/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$root/build-$name" -j "$jobs" >&2
  cmake --install "$root/build-$name" >&2
}

cm freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
sdlargs=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
cm sdl2_image "$(srcdir libsdl2-image)" "${sdlargs[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
cm sdl2_mixer "$(srcdir libsdl2-mixer)" "${sdlargs[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF
cm sdl2_ttf "$(srcdir libsdl2-ttf)" "${sdlargs[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
rm -rf "$root/src" "$root"/build-*
touch "$root/done"
echo "$prefix"
