#!/usr/bin/env bash
# The band workers under ThreadSanitizer: the platform tests and the effects benchmark's heaviest
# scene (a bomb chain, its frames shared out between the workers), built with -fsanitize=thread
# into build-tsan. A race reported anywhere fails the run.
#
#     bash scripts/tsan.sh              # SPARKVALE_TSAN_DIR chooses another build folder
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${SPARKVALE_TSAN_DIR:-build-tsan}"
echo "tsan: configuring $dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPARKVALE_WERROR=ON \
  -DSPARKVALE_SANITIZE_THREAD=ON -DSPARKVALE_FUZZ=OFF > /dev/null
echo "tsan: building the platform tests and effects_bench"
cmake --build "$dir" -j"$(nproc)" --target platform_tests effects_bench
export SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Four workers on any machine, so that the frames are shared out.
export SPARKVALE_DRAW_THREADS=4
# The platform tests in four shards beside the benchmark: the run takes as long as the benchmark.
shards=4
names=() pids=()
for i in $(seq 0 $((shards - 1))); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$dir/platform_tests" > "$dir/tsan-platform-$i.log" 2>&1 &
  names+=("platform_tests shard $i of $shards ($dir/tsan-platform-$i.log)")
  pids+=($!)
done
"$dir/effects_bench" --benchmark_filter='BM_Scene<Bomb_Chain>/1/0' > "$dir/tsan-bench.log" 2>&1 &
names+=("effects_bench, a bomb chain ($dir/tsan-bench.log)")
pids+=($!)
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "tsan: ${names[$i]} passed"
  else
    failed=1
    echo "tsan: ${names[$i]} FAILED"
  fi
done
if [ $failed -ne 0 ]; then
  grep -h -A30 -m1 'WARNING: ThreadSanitizer' "$dir"/tsan-*.log | head -80 || true
  grep -h -E '^\[  FAILED  \]' "$dir"/tsan-platform-*.log || true
fi
exit $failed
