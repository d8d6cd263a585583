#!/usr/bin/env bash
# Installs what the sound generator needs from Debian: Python 3 with numpy and mido (the composer
# writes MIDI), FluidSynth with the FluidR3 General MIDI soundfont (renders the music through real
# instruments), and vorbis-tools (oggenc to encode, oggdec to measure what was encoded). Only
# regenerating the sounds needs them; the game ships the rendered files. Idempotent; run as root or
# with sudo.
set -euo pipefail
PACKAGES=(python3 python3-numpy python3-mido fluidsynth fluid-soundfont-gm vorbis-tools)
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
