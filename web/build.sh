#!/usr/bin/env bash
# Builds the browser bundle, incrementally, and prints its folder. The pictures, sounds, fonts
# and icons come from the release desktop build, which is built first; the WebAssembly
# libraries come from web/deps/build-libs.sh (built once per machine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh" >&2
"$root/tools/install-web-deps.sh" >&2
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target vorn vorn_content vorn_art_baked vorn_sounds \
  vorn_web_icons vorn_web_art vorn_web_fonts >&2
deps="$("$root/web/deps/build-libs.sh")"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web -S "$root" -DVORN_WEB_DEPS="$deps" -DVORN_WEB_NATIVE="$root/build/release" >/dev/null
cmake --build "$root/build/web" >&2
echo "$root/build/web/bundle"
