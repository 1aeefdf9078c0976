#!/usr/bin/env bash
# Builds the browser bundle and the bare SDL2 page beside it, and measures both
# (bench/web_measure.mjs): what the bundle holds, bytes of a first and a second visit, first
# frame, first touch, entering the flash cards and a drag, at CPU x1 and x4.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="$("$here/web/build.sh")"
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build "$here/build/web" --target vorn_web_floor >&2
tests="$here/web/tests"
if ! cmp -s "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json" 2>/dev/null; then
  (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts >&2)
  cp "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json"
fi
VORN_WEB_BUNDLE="$bundle" VORN_WEB_FLOOR="$here/build/web/floor" node "$here/bench/web_measure.mjs" "$@"
