#!/usr/bin/env bash
# Installs the Debian packages the browser build and its tests need, only when missing:
# the emscripten toolchain, the JS parser its optimizer loads, the tools that unpack and check
# Debian source packages, and the browser the tests drive.
set -euo pipefail

packages=(emscripten node-acorn dpkg-dev xz-utils chromium brotli)
# Node.js and npm run the browser tests; a machine that has them from elsewhere keeps its own.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  for try in 1 2 3 4 5 6; do
    if apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
      exit 0
    fi
    echo "apt is busy or failed; trying again in 20 s ($try)" >&2
    sleep 20
  done
  exit 1
fi
