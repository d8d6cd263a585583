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
log="$dir/ctest.log"
status=0
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 300 2>&1 | tee "$log" || status=$?
# The setup above installs everything a test needs, so a test that skipped or did not run is a
# fault of the setup or the build, not a pass.
if grep -E '\((Skipped|Not Run|Disabled)\)' "$log"; then
  echo "test: the tests above did not run; see $log" >&2
  exit 1
fi
exit "$status"
