#!/usr/bin/env bash
# Installs the Debian packages the build, the asset pipeline and the tests need, only when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-quicksand fonts-hosny-amiri
  espeak-ng sox libsox-fmt-base
  libharfbuzz-bin  # hb-subset: the browser build's fonts
  xvfb xauth time
  libsystemd-dev dbus-daemon
  clang libclang-rt-14-dev  # the fuzz targets: libFuzzer with the sanitizers
  clang-format clang-tidy
)
# The reminder demonstration (tools/reminder_demo.sh) also needs a notification daemon and a way
# to photograph the X screen.
if [[ "${1:-}" == "--demo" ]]; then
  packages+=(dunst x11-apps netpbm)
fi

exec "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh" "${packages[@]}"
