#!/usr/bin/env bash
# Builds the browser bundle and measures it (bench/web_measure.mjs): size, first frame, drag.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="$("$here/web/build.sh")"
tests="$here/web/tests"
if ! cmp -s "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json" 2>/dev/null; then
  (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts >&2)
  cp "$tests/package-lock.json" "$tests/node_modules/.installed-lock.json"
fi
VORN_WEB_BUNDLE="$bundle" node "$here/bench/web_measure.mjs" "$@"
