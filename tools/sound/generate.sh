#!/usr/bin/env bash
# Regenerates every sound and music track into assets/sounds/ (about three minutes).
# Arguments go to generate.py, e.g. --no-music or --only ding1.wav.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/install.sh"
exec /usr/bin/python3 "$here/generate.py" "$@"
