#!/usr/bin/env bash
# Runs every test program of a build whole, in one process each, its tests in a shuffled order:
# a test that passes only in a fresh process, or only after another, fails here. The seed is
# printed, and the same seed gives the same order again:
#
#     bash scripts/shuffled.sh [seed]      # a fresh seed when none is given; SPARKVALE_BUILD_DIR
#
# The programs run side by side; each one's output goes to <build>/shuffled/<seed>/<program>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${SPARKVALE_BUILD_DIR:-build}"
# GoogleTest takes seeds 1 to 99999 (0 would pick one from the clock, unprinted).
seed="${1:-$(($(date +%s%N) / 1000 % 99999 + 1))}"
export SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
logs="$dir/shuffled/$seed"
rm -rf "$logs"
mkdir -p "$logs"
programs=()
for p in "$dir"/*_tests; do [ -x "$p" ] && programs+=("$p"); done
if [ ${#programs[@]} -eq 0 ]; then
  echo "shuffled: no test programs in $dir" >&2
  exit 1
fi
echo "shuffled: seed $seed, ${#programs[@]} programs (replay: bash scripts/shuffled.sh $seed)"
pids=()
for p in "${programs[@]}"; do
  "$p" --gtest_shuffle --gtest_random_seed="$seed" > "$logs/$(basename "$p").log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!programs[@]}"; do
  name="$(basename "${programs[$i]}")"
  if wait "${pids[$i]}"; then
    echo "shuffled: $name passed: $(grep -oE '[0-9]+ tests? from .* ran.*' "$logs/$name.log" | tail -1)"
  else
    failed=1
    echo "shuffled: $name FAILED with seed $seed; its log is $logs/$name.log"
    grep -E '^\[  FAILED  \]|Failure$' "$logs/$name.log" | head -40 || true
  fi
done
exit $failed
