#!/usr/bin/env bash
# Installs what the game needs, builds a release build and starts Sparkvale.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "play: configuring build-release"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSPARKVALE_TESTS=OFF -DSPARKVALE_BENCHMARKS=OFF > /dev/null
echo "play: building"
cmake --build build-release -j"$(nproc)" --target sparkvale
echo "play: starting build-release/game/sparkvale"
cd build-release/game && exec ./sparkvale
