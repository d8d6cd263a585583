#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz/) with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for the given number of seconds:
#   bash scripts/fuzz.sh [seconds] [reader ...]     (default: 20 seconds, every reader)
# SPARKVALE_FUZZ_JOBS targets run at once (default 1). Builds build-fuzz first. The corpus each run grows is kept in build-fuzz/fuzz-corpus/<reader>
# (the next run starts from it), findings go to build-fuzz/fuzz-findings/<reader>/. The exit
# status is non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
if ! command -v clang++ > /dev/null; then
  echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
dir=build-fuzz
echo "fuzz: configuring $dir (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPARKVALE_LIBFUZZER=ON \
  -DSPARKVALE_SANITIZE=ON -DSPARKVALE_TESTS=OFF -DSPARKVALE_BENCHMARKS=OFF > /dev/null
echo "fuzz: building"
cmake --build "$dir" -j"$(nproc)" --target fuzz-all > /dev/null

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for t in "$dir"/fuzz/fuzz-*; do readers+=("${t##*/fuzz-}"); done
fi

# Leaks are looked for input by input (not at exit, where the game's tables are still alive). The
# level, progress and saved-match targets keep the board and the progress tables from one input
# to the next, and the highscore dialog's text keeps what it drew, so there every input would be
# run again for a scan of the whole game's memory, which finds nothing and runs 400 times slower.
export ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0"
export SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
run_one() {
  local r="$1" corpus="$dir/fuzz-corpus/$1" findings="$dir/fuzz-findings/$1" log="$dir/fuzz-findings/$1.log"
  mkdir -p "$corpus" "$findings"
  local leaks=1
  case "$r" in level | progress | savedmatch | highscores) leaks=0 ;; esac
  if "$dir/fuzz/fuzz-$r" "$corpus" "$dir/fuzz-seeds/$r" -max_total_time="$seconds" -timeout=60 \
      -rss_limit_mb=4096 -detect_leaks=$leaks -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$findings/" > "$log" 2>&1; then
    echo "no finding" > "$log.result"
  else
    echo "FINDING (see $log and $findings/)" > "$log.result"
  fi
}

jobs="${SPARKVALE_FUZZ_JOBS:-1}"
for r in "${readers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz: $r for ${seconds}s"
  run_one "$r" &
done
wait

status=0
echo "fuzz: results"
for r in "${readers[@]}"; do
  log="$dir/fuzz-findings/$r.log"
  result=$(cat "$log.result" 2>/dev/null || echo "did not run")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  printf '%-12s %10s executions  %s\n' "$r" "${runs:-?}" "$result"
  if [ "$result" != "no finding" ]; then
    status=1
    tail -n 40 "$log" >&2
  fi
done
exit $status
