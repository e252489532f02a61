#!/usr/bin/env bash
# `make fuzz`: each libFuzzer program of the fuzz preset (build/fuzz) runs for a set time
# from the committed corpus (tests/fuzz/corpus/<target>/). What it finds that reaches new
# code is merged back into that corpus; every crash, leak or hang it finds is written to
# tests/fuzz/crashes/<target>/, where fuzz_replay_tests runs it in every ordinary build.
#
#   tests/fuzz/run.sh [--build DIR] [--seconds S] [--jobs J] [--targets "input_script ..."]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/fuzz
seconds=60
jobs=1
targets="input_script prefs_load game_record remote_config"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --targets) targets=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--seconds S] [--jobs J] [--targets \"...\"]" >&2; exit 2 ;;
  esac
done
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export THUMPEROO_ASSETS=${THUMPEROO_ASSETS:-$root/assets}

# Longest input each target is given, and its dictionary.
max_len() { case "$1" in prefs_load) echo 8192 ;; *) echo 4096 ;; esac; }
dict() { case "$1" in input_script) echo "$here/script.dict" ;; *) echo "$here/json.dict" ;; esac; }

run_target() {
  local t=$1 program=$build/tests/fuzz/fuzz_$1 work=$build/fuzz-work/$1 rc=0
  [ -x "$program" ] || { echo "$t: $program is missing; build the fuzz preset first" >&2; return 1; }
  mkdir -p "$work/new" "$here/corpus/$t" "$here/crashes/$t"
  "$program" -max_total_time="$seconds" -max_len="$(max_len "$t")" -dict="$(dict "$t")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$here/crashes/$t/" \
    "$work/new" "$here/corpus/$t" >"$work/log" 2>&1 || rc=$?
  # Keep only what reaches code the committed corpus does not.
  "$program" -merge=1 -use_counters=0 -max_len="$(max_len "$t")" "$here/corpus/$t" "$work/new" >"$work/merge.log" 2>&1 || true
  rm -rf "$work/new"
  local runs cov corpus
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/log" | tail -1 || true)
  corpus=$(find "$here/corpus/$t" -type f | wc -l)
  if [ "$rc" = 0 ]; then
    echo "$t: clean; $runs inputs in $seconds s, $cov, $corpus in the corpus"
  else
    echo "$t: FOUND A FAULT (exit $rc); the input is in tests/fuzz/crashes/$t/, the log in $work/log"
    grep -m3 -E 'ERROR:|runtime error:|fuzz check failed' "$work/log" | sed 's/^/  /' || true
  fi
  return "$rc"
}

failed=0
running=0
for t in $targets; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    if wait -n; then :; else failed=$((failed + 1)); fi
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  if wait -n; then :; else failed=$((failed + 1)); fi
  running=$((running - 1))
done
echo "fuzz: $(echo $targets | wc -w) targets, $seconds s each, $jobs at once; $failed found a fault"
[ "$failed" = 0 ]
