#!/usr/bin/env bash
# Installs everything Sparkvale needs to build, run and test on Debian. Idempotent: packages that
# are already there are left as they are. Run as root or with sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev libvorbis-dev libogg-dev libfreetype-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-linuxlibertine
  xvfb xauth
  clang libclang-rt-dev
  clang-format
  x11-utils
)
# Fonts embedded in the game (see cmake/fonts.cmake) come from these packages too.
if [ -f "$(dirname "$0")/font-packages.txt" ]; then
  while read -r p; do [ -n "$p" ] && PACKAGES+=("$p"); done < "$(dirname "$0")/font-packages.txt"
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed"
else
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
