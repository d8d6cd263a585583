#!/usr/bin/env bash
# Installs what the art generator needs (Debian's Python with cairo, numpy and Pillow, and the
# font packages whose faces the pictures are lettered with). Idempotent.
set -euo pipefail
PACKAGES=(python3 python3-cairo python3-numpy python3-pil fontconfig)
here="$(cd "$(dirname "$0")" && pwd)"
while read -r p; do [ -n "$p" ] && PACKAGES+=("$p"); done < "$here/../../scripts/font-packages.txt"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "art: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
