#!/usr/bin/env bash
# Builds the browser bundle, incrementally, and prints its folder. The pictures, sounds, fonts
# and icons come from the release desktop build, which is built first (VORN_WEB_NATIVE_PRESET=debug
# takes them from the debug build instead, where that build is already made, as in CI: the
# pictures, sounds and fonts are the same bytes); the WebAssembly libraries come from web/deps/build-libs.sh (built once per
# machine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh" >&2
"$root/tools/install-web-deps.sh" >&2
native="${VORN_WEB_NATIVE_PRESET:-release}"
cmake --preset "$native" -S "$root" >/dev/null
cmake --build "$root/build/$native" --target vorn vorn_content vorn_art_baked vorn_sounds \
  vorn_web_icons vorn_web_art vorn_web_fonts >&2
deps="$("$root/web/deps/build-libs.sh")"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web -S "$root" -DVORN_WEB_DEPS="$deps" -DVORN_WEB_NATIVE="$root/build/$native" >/dev/null
cmake --build "$root/build/web" >&2
echo "$root/build/web/bundle"
