#!/usr/bin/env bash
# Installs what the game needs, builds it with its tests and runs them all headless.
# SPARKVALE_BUILD_DIR and SPARKVALE_CMAKE_ARGS choose another build (CI's sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir="${SPARKVALE_BUILD_DIR:-build}"
echo "test: configuring $dir ${SPARKVALE_CMAKE_ARGS:-}"
# shellcheck disable=SC2086
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SPARKVALE_CMAKE_ARGS:-} > /dev/null
echo "test: building"
cmake --build "$dir" -j"$(nproc)"
echo "test: running the tests"
export SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 300
