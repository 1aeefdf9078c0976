#!/usr/bin/env bash
# Builds SDL2, FreeType, HarfBuzz, SDL2_ttf, SDL2_image and SDL2_mixer for WebAssembly from
# Debian's own source packages, with Debian's emscripten, and prints the folder they were
# installed to. The result is kept under the user's cache folder, keyed by the pinned versions,
# this script and the compiler, so only the first run on a machine builds anything.
#
# The sources come through a private apt configuration (web/deps/apt/sources.list): the
# machine's apt sources are not touched. apt checks the signed indexes and every file's hash.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=versions.env
source "$here/versions.env"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The configure checks run the compiler hundreds of times; its own start-up check once is enough.
export EMCC_SKIP_SANITY_CHECK=1
jobs="${VORN_WEB_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}"

compiler="$(emcc --version)"
key="$( (cat "$here/versions.env" "$here/build-libs.sh" "$here/apt/sources.list"; echo "${compiler%%$'\n'*}") |
  sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorn-web/$key"
prefix="$cache/prefix"
if [[ -f "$cache/done" ]]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web deps: $*" >&2; }
log "building the libraries into $cache (once per machine)"
mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/src" "$prefix"

apt_opts=(
  -o "Dir::Etc::SourceList=$here/apt/sources.list"
  -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$cache/apt/lists"
  -o "Dir::Cache=$cache/apt"
  -o "APT::Get::List-Cleanup=0"
  -o "APT::Sandbox::User=root"
)
# An interrupted run goes on where it stopped: each step leaves a stamp.
if [[ ! -f "$cache/src/fetched" ]]; then
  for try in 1 2 3; do
    apt-get "${apt_opts[@]}" -qq update && break
    [[ $try == 3 ]] && exit 1
    sleep 10
  done
  cd "$cache/src"
  rm -rf -- ./*
  for pinned in "${VORN_WEB_SOURCES[@]}"; do
    log "fetching $pinned"
    apt-get "${apt_opts[@]}" -qq source --download-only "$pinned" >&2
  done
  # apt has checked each file against the signed index; the uploaders' own signatures on the
  # .dsc files would need the Debian developers' keyring, which that check makes unnecessary.
  for dsc in *.dsc; do
    name="${dsc%%_*}"
    dpkg-source -x "$dsc" "$name" >"$cache/$name.unpack.log" 2>&1 ||
      { cat "$cache/$name.unpack.log" >&2; exit 1; }
  done
  touch "$cache/src/fetched"
fi

common=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF
)
build() {
  local name="$1"
  shift
  [[ -f "$cache/$name.done" ]] && return 0
  log "building $name"
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$cache/src/$name" -B "$cache/build/$name" "${common[@]}" "$@" >"$cache/$name.log" 2>&1 ||
    { tail -40 "$cache/$name.log" >&2; return 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/$name.log" 2>&1 ||
    { tail -40 "$cache/$name.log" >&2; return 1; }
  touch "$cache/$name.done"
  log "built $name"
}

# Each configure runs the compiler hundreds of times, one after another: libraries that do not
# need each other are built side by side.
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF &
sdl=$!
{
  build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &&
    build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
      -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
} &
fonts=$!
wait "$sdl" || exit 1
wait "$fonts" || exit 1

build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON &
ttf=$!
# Pictures: QOI (what the build bakes) and SVG (its built-in rasteriser); nothing else.
build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &
image=$!
# Sounds: OGG through the built-in stb_vorbis, and WAV.
build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_OGG=ON -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON &
mixer=$!
for job in "$ttf" "$image" "$mixer"; do
  wait "$job" || exit 1
done

touch "$cache/done"
log "done"
echo "$prefix"
