#!/bin/sh
# Pictures of the character from real headless runs: every skin, every room and a drag
# in progress, then the golden character, an electrocution and the teddy conversion
# from the character look test (those have no key or command to start them).
#   tools/looks/character/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/char-looks. The preference file
# in a fresh data directory picks the skin and the room of each run.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/release}
out=${2:-/tmp/char-looks}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# run NAME SKIN ROOM FRAME [INPUT]
run() {
  name=$1 skin=$2 room=$3 frame=$4 input=$5
  mkdir -p "$data/$name"
  printf '{"GameData":"{\\"currentPlonkoSkin\\":\\"%s\\",\\"currentRoom\\":\\"%s\\"}"}\n' "$skin" "$room" \
    >"$data/$name/prefs.json"
  set -- --headless --seed 1 --frames $((frame + 1)) --data-dir "$data/$name" --screenshot "$out/$name.png@$frame"
  [ -n "$input" ] && set -- "$@" --input "$here/$input"
  THUMPEROO_ASSETS="$root/assets" "$build/app/thumperoo" "$@" >"$out/$name.log" 2>&1
  echo "$out/$name.png"
}
for skin in default clown chef robot astronaut pirate dino knight; do
  run "skin_$skin" "$skin" room_1 180
done
for room in 1 2 3 4 5 6 7 8; do
  run "room_$room" default "room_$room" 180
done
run drag default room_1 240 drag.txt
# The scenes no command can start come from the look test, written when it is asked to.
THUMPEROO_ASSETS="$root/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy THUMPEROO_CHAR_SHOTS="$out" \
  "$build/tests/game/character/game_character_tests" --gtest_filter='CharacterLook*' >"$out/looktest.log" 2>&1 ||
  { tail -20 "$out/looktest.log"; exit 1; }
ls "$out"/skin_close_*.png "$out"/gold_*.png "$out"/electrocuted*.png "$out"/teddy*.png 2>/dev/null || true
