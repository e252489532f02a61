# Shared by the look scripts. A script sets look_out (its default output folder) and
# sources this file; its own arguments are [BUILD_DIR] [OUT_DIR].
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/release}
out=${2:-$look_out}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# play NAME FRAME [GAME ARGS...]: one seeded headless run in a fresh data folder
# ($data/NAME) that writes $out/NAME.png at FRAME and its log beside it.
play() {
  name=$1 frame=$2
  shift 2
  mkdir -p "$data/$name"
  THUMPEROO_ASSETS="$root/assets" "$build/app/thumperoo" --headless --seed 1 --frames $((frame + 1)) \
    --data-dir "$data/$name" --screenshot "$out/$name.png@$frame" "$@" >"$out/$name.log" 2>&1
  echo "$out/$name.png"
}

# look_test BINARY FILTER VARIABLE: a look test that writes its pictures into $out when
# VARIABLE names a folder.
look_test() {
  env THUMPEROO_ASSETS="$root/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$3=$out" \
    "$build/$1" --gtest_filter="$2" >"$out/looktest.log" 2>&1 || { tail -20 "$out/looktest.log"; exit 1; }
}
