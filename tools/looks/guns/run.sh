#!/bin/sh
# Pictures of every gun firing at the character, from real headless runs.
#   tools/looks/guns/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/guns-looks. One run per gun; the
# frame of each picture is picked to catch a muzzle flash within the first shots (the
# fast guns kill within a second, and then the gun is gone).
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/release}
out=${2:-/tmp/guns-looks}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shoot() {
  id=$1 frame=$2
  THUMPEROO_ASSETS="$root/assets" "$build/app/thumperoo" --headless --seed 1 --frames $((frame + 1)) \
    --data-dir "$data/$id" --input "$here/$id.txt" --screenshot "$out/$id.png@$frame" >"$out/$id.log" 2>&1
  echo "$out/$id.png"
}
shoot ak47 140
shoot m16 137
shoot thompson 138
shoot machine_gun 131
shoot beretta 142
shoot musket 182
shoot gun_raid 137
