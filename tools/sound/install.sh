#!/usr/bin/env bash
# Installs what the sound generator needs from Debian: Python 3 with numpy, and vorbis-tools
# (oggenc to encode, oggdec to measure what was encoded). Idempotent; run as root or with sudo.
set -euo pipefail
PACKAGES=(python3 python3-numpy vorbis-tools)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "sound: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
