#!/usr/bin/env bash
# The monkey soak: the sanitizer build of the app, headless, played by the monkey's
# random scripts (tools/soak/monkey.cpp), one run per seed. A run fails on a sanitizer
# report (memory error, undefined behaviour, a leak at exit), a crash, or what the
# app's --soak watch finds (a body with no finite position, a piece of the character
# outside the room, a live heap that keeps growing). A failing seed's script and logs
# are kept under BUILD/soak/failures/ with the command that replays it.
#
#   tools/soak/soak.sh [--build DIR] [--frames N] [--seeds "1 2 3"] [--minutes M] [--jobs J]
#
# --seeds runs those seeds; --minutes keeps starting new seeds (from 1) until M minutes
# have passed, each of N frames (60 a second of game time). --jobs runs that many at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/asan
frames=3600
seeds=""
minutes=0
jobs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--frames N] [--seeds \"1 2 3\"] [--minutes M] [--jobs J]" >&2; exit 2 ;;
  esac
done
[ -n "$seeds" ] || [ "$minutes" != 0 ] || seeds="1 2 3"
app=$build/app/thumperoo
monkey=$build/tools/soak/thumperoo_monkey
for exe in "$app" "$monkey"; do
  [ -x "$exe" ] || { echo "soak: $exe is missing; build the sanitizer preset first (make asan)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/thumperoo-soak.XXXXXX")
keep=$build/soak/failures
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export THUMPEROO_ASSETS=${THUMPEROO_ASSETS:-$root/assets}

# The bar's items as this build has them; the item table when the roll call fails.
items=$root/assets/art/item_table.json
if "$app" --headless --frames 300 --data-dir "$work/rollcall" --report "$work/rollcall.json" >/dev/null 2>&1 &&
   "$monkey" --items "$work/rollcall.json" --frames 60 --out /dev/null 2>/dev/null; then
  items=$work/rollcall.json
fi

# One seed: 0 when clean. Prints one line.
run_seed() {
  local seed=$1 dir=$work/seed-$1 rc=0 started ended
  mkdir -p "$dir/data"
  "$monkey" --seed "$seed" --frames "$frames" --items "$items" --out "$dir/script.txt"
  # Ad cards close themselves when their time is up; odd seeds play with the simulated
  # ad network up, even ones with it down (the script also turns it on and off).
  local flags=(--ads-auto-close)
  [ $((seed % 2)) = 1 ] && flags+=(--ads-online)
  started=$(date +%s)
  "$app" --headless --frames "$frames" --seed "$seed" --input "$dir/script.txt" --data-dir "$dir/data" --soak \
    "${flags[@]}" >"$dir/out.log" 2>"$dir/err.log" || rc=$?
  ended=$(date +%s)
  local figures
  figures=$(grep -o 'soak: [0-9]* frames.*' "$dir/out.log" | tail -1 || true)
  if [ "$rc" = 0 ] && ! grep -qE 'Sanitizer|runtime error:|soak: frame' "$dir/err.log" && [ -n "$figures" ]; then
    echo "seed $seed: clean in $((ended - started)) s; ${figures#soak: }"
    return 0
  fi
  local where=$keep/seed-$seed
  rm -rf "$where"
  mkdir -p "$where"
  cp "$dir/script.txt" "$dir/out.log" "$dir/err.log" "$where/"
  local why
  why=$(grep -m1 -E 'ERROR: [A-Za-z]*Sanitizer|runtime error:|soak: frame' "$dir/err.log" || true)
  echo "seed $seed: FAILED (exit $rc) ${why:-see $where/err.log}"
  echo "  replay: ASAN_OPTIONS=detect_leaks=1 $app --headless --frames $frames --seed $seed --input $where/script.txt --soak ${flags[*]}"
  return 1
}

started=$(date +%s)
deadline=$((started + minutes * 60))
failed=0
runs=0
next=1
list=($seeds)
pending() {  # is there another seed to start?
  if [ "$minutes" != 0 ]; then [ "$(date +%s)" -lt "$deadline" ]; else [ "$next" -le "${#list[@]}" ]; fi
}
seed_of() { if [ "$minutes" != 0 ]; then echo "$1"; else echo "${list[$(($1 - 1))]}"; fi; }
running=0
while pending || [ "$running" -gt 0 ]; do
  while [ "$running" -lt "$jobs" ] && pending; do
    run_seed "$(seed_of "$next")" &
    next=$((next + 1))
    running=$((running + 1))
  done
  if wait -n; then :; else failed=$((failed + 1)); fi
  running=$((running - 1))
  runs=$((runs + 1))
done
elapsed=$(( $(date +%s) - started ))
echo "soak: $runs runs of $frames frames ($((runs * frames)) frames in all) in $elapsed s with $jobs at once; $failed failed"
[ "$failed" = 0 ]
