#!/usr/bin/env bash
# The long soak: every one of the 150 levels, in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, LeakSanitizer looking for lost memory after every level. Worker
# processes (one a core, or SOAK_WORKERS) each play an even share of the levels one after another;
# auto-play plays each level for 12 s of its clock with the hammer charged every 2 s (so the
# launcher pass and the third hammer are reached), then the developer key wins it. Writes the
# record to tools/soak/long-soak.md. About six hours of one core; runs niced. A TERM signal stops the workers, each with its report so far.
#   bash tools/soak/long.sh [extra sparkvale-soak options, which win over the ones above]
set -uo pipefail
extra=("$@")
cd "$(dirname "$0")/../.."
dir=build-soak-asan
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPARKVALE_SANITIZE=ON -DSPARKVALE_TESTS=OFF \
  -DSPARKVALE_BENCHMARKS=OFF > /dev/null || exit 2
cmake --build "$dir" -j4 --target sparkvale-soak || exit 2
export SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks are looked for by the soak at the end of every level; at exit the game still holds its
# tables and pieces on purpose.
export LSAN_OPTIONS="suppressions=$PWD/tools/soak/lsan.supp:print_suppressions=0:leak_check_at_exit=0"
commit=$(git rev-parse --short HEAD) # what the build was made from
work=$(mktemp -d /tmp/sparkvale-long-soak-XXXXXX)
echo "long soak: logs in $work"
start=$(date +%s)
workers=${SOAK_WORKERS:-$(nproc)}
# first level, levels to play: the 150 levels in even shares
ranges=()
for ((i = 0; i < workers; i++)); do
  from=$((1 + i * 150 / workers)) to=$(((i + 1) * 150 / workers))
  ranges+=("$from $((to - from + 1))")
done
pids=()
trap 'kill -TERM "${pids[@]}" 2> /dev/null' TERM INT
for ((i = 0; i < workers; i++)); do
  set -- ${ranges[$i]}
  nice "$dir/sparkvale-soak" --first "$1" --levels "$2" --play-for 12 --charge 2 --seed $((i + 1)) \
    "${extra[@]}" --report "$work/report$i.md" > "$work/log$i.txt" 2>&1 &
  pids+=($!)
done
status=0
for ((i = 0; i < workers; i++)); do
  wait "${pids[$i]}"; s=$?
  echo "$s" > "$work/status$i"
  [ "$s" -ne 0 ] && status=1
done
wait # a stop asked for early: every worker has written its report
end=$(date +%s)
out=tools/soak/long-soak.md
{
  echo "# The long soak"
  echo
  echo "Written by \`bash tools/soak/long.sh\` on commit $commit, $(date -u '+%d %b %Y'):"
  echo "$(( (end - start) / 60 )) minutes of wall time for the $workers workers together, in a build with"
  echo "AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. Each worker is one process that"
  echo "plays its levels one after another. Exit status 0 is a clean run, 1 a finding, anything else"
  echo "the sanitizers stopping the run; their reports, if any, follow the worker's table."
  for ((i = 0; i < workers; i++)); do
    set -- ${ranges[$i]}
    echo
    echo "## Worker $((i + 1)): $2 levels from level $1, exit status $(cat "$work/status$i")"
    echo
    cat "$work/report$i.md" 2>/dev/null || echo "(no report: the run did not finish)"
    # Headless, a message box goes to standard error under the window's title.
    if grep -q "^Sparkvale: " "$work/log$i.txt"; then
      echo; echo "Message boxes:"; grep "^Sparkvale: " "$work/log$i.txt" | sort | uniq -c | sed 's/^/    /'
    fi
    if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error" "$work/log$i.txt"; then
      echo; echo '```'; grep -A30 -E "ERROR: (Address|Leak)Sanitizer|runtime error" "$work/log$i.txt" | head -120; echo '```'
    fi
  done
} > "$out"
echo "long soak: exit $status, record in $out"
exit "$status"
