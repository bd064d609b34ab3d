#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kestrel needs.
# Fast when everything is already there. Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++
  qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-translations-l10n
  libmpv-dev libxcb-xkb-dev libssl-dev nlohmann-json3-dev uuid-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-tidy libclang-rt-14-dev time bc python3 curl
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick ffmpeg libgl1-mesa-dri fonts-wqy-microhei
  dpkg-dev file desktop-file-utils appstream lintian help2man
  wine wine64 g++-mingw-w64-x86-64 googletest
  meson nasm nsis zstd bzip2 xz-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
