#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz/) with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for the given number of seconds:
#   bash scripts/fuzz.sh [seconds] [reader ...]     (default: 20 seconds, every reader)
# Builds build-fuzz first. The corpus each run grows is kept in build-fuzz/fuzz-corpus/<reader>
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

# Leaks are looked for input by input (not at exit, where the game's tables are still alive); the
# level and progress targets keep the board and the progress tables from one input to the next,
# so there every input would be run twice for nothing.
export ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0"
export SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
status=0
summary=""
for r in "${readers[@]}"; do
  corpus="$dir/fuzz-corpus/$r" findings="$dir/fuzz-findings/$r"
  mkdir -p "$corpus" "$findings"
  leaks=1
  case "$r" in level | progress) leaks=0 ;; esac
  echo "fuzz: $r for ${seconds}s"
  log="$dir/fuzz-findings/$r.log"
  if "$dir/fuzz/fuzz-$r" "$corpus" "$dir/fuzz-seeds/$r" -max_total_time="$seconds" -timeout=60 \
      -rss_limit_mb=4096 -detect_leaks=$leaks -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$findings/" > "$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log and $findings/)"
    status=1
    tail -n 40 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary+=$(printf '%-12s %10s executions  %s' "$r" "${runs:-?}" "$result")$'\n'
done
echo "fuzz: results"
printf '%s' "$summary"
exit $status
