#!/usr/bin/env bash
# Builds bench/web_code/speed.cpp for WebAssembly at each pair of optimisation levels, compiler
# and link (wasm-opt), against the WebAssembly libraries, and runs each in turn under Node on the
# start-up background and the app's fonts: RUNS rounds (default 2).
#   bench/web_code/speed.sh [RUNS] [LEVELS...]      LEVELS like O3/O3 Os/Os O3/Oz (compiler/link)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs="${1:-2}"
shift || true
levels=("${@:-O3/O3 O3/Os O3/Oz Os/O3 Os/Os Oz/Oz}")
read -r -a levels <<<"${levels[*]}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
deps="$("$root/web/deps/build-libs.sh")"
native="$root/build/release"
cmake --build "$native" --target vorn_web_art vorn_web_fonts >&2
out="$root/build/bench-web-code"
mkdir -p "$out"
libs=()
for l in SDL2_image SDL2_ttf harfbuzz freetype SDL2; do libs+=("$deps/lib/lib$l.a"); done
for level in "${levels[@]}"; do
  compile="${level%/*}" link="${level#*/}"
  for src in "$root/bench/web_code/speed.cpp" "$root/engine/backends/sdl/qoi_rows.cpp"; do
    em++ -std=c++20 "-$compile" -DNDEBUG -c "$src" -o "$out/$(basename "$src" .cpp)-$compile.o" \
      -I"$root" -I"$deps/include/SDL2" -I"$deps/include"
  done
  em++ "$out/speed-$compile.o" "$out/qoi_rows-$compile.o" "${libs[@]}" "-$link" -o "$out/speed-$compile-$link.js" \
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
done
for ((r = 0; r < runs; ++r)); do
  for level in "${levels[@]}"; do
    compile="${level%/*}" link="${level#*/}"
    # Emscripten's loader would fetch() the wasm, which Node's fetch cannot do for a file.
    echo "$level $(wc -c <"$out/speed-$compile-$link.wasm") bytes: $(node --no-experimental-fetch "$out/speed-$compile-$link.js" \
      "$native/web_art/splash_bg.qoi" "$native/web_fonts/Quicksand-Bold.ttf" "$native/web_fonts/AmiriQuran.ttf")"
  done
done
