#!/bin/sh
# Pictures of the candy from real headless runs: a sweet falling toward the open mouth,
# the belly grown by five sweets, and the burst of the sixth.
#   tools/looks/candy/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/candy-looks.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/release}
out=${2:-/tmp/candy-looks}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# run NAME FRAME INPUT
run() {
  name=$1 frame=$2 input=$3
  mkdir -p "$data/$name"
  THUMPEROO_ASSETS="$root/assets" "$build/app/thumperoo" --headless --seed 1 --frames $((frame + 1)) \
    --data-dir "$data/$name" --input "$here/$input" --screenshot "$out/$name.png@$frame" \
    --report "$out/$name.json" >"$out/$name.log" 2>&1
  echo "$out/$name.png"
}
run over_head "${OVER_HEAD_FRAME:-200}" over_head.txt
run belly "${BELLY_FRAME:-520}" belly.txt
run burst "${BURST_FRAME:-606}" burst.txt
run burst_after "${BURST_AFTER_FRAME:-680}" burst.txt
