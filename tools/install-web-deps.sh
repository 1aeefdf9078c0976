#!/usr/bin/env bash
# Installs the Debian packages the browser build and its tests need, only when missing:
# the emscripten toolchain, the JS parser its optimizer loads, the tools that unpack and check
# Debian source packages, and the browser the tests drive.
set -euo pipefail

packages=(emscripten node-acorn dpkg-dev xz-utils chromium brotli)
# Node.js and npm run the browser tests; a machine that has them from elsewhere keeps its own.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

exec "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh" "${packages[@]}"
