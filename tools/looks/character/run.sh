#!/bin/sh
# Pictures of the character from real headless runs: every skin, every room and a drag
# in progress, then the golden character, an electrocution and the teddy conversion
# from the character look test (those have no key or command to start them).
#   tools/looks/character/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/char-looks. The preference file
# in a fresh data directory picks the skin and the room of each run.
look_out=/tmp/char-looks
. "$(dirname "$0")/../common.sh"
# run NAME SKIN ROOM FRAME [INPUT]
run() {
  name=$1 skin=$2 room=$3 frame=$4 input=$5
  mkdir -p "$data/$name"
  printf '{"GameData":"{\\"currentPlonkoSkin\\":\\"%s\\",\\"currentRoom\\":\\"%s\\"}"}\n' "$skin" "$room" \
    >"$data/$name/prefs.json"
  if [ -n "$input" ]; then play "$name" "$frame" --input "$here/$input"; else play "$name" "$frame"; fi
}
for skin in default clown chef robot astronaut pirate dino knight; do
  run "skin_$skin" "$skin" room_1 180
done
for room in 1 2 3 4 5 6 7 8; do
  run "room_$room" default "room_$room" 180
done
run drag default room_1 240 drag.txt
# The scenes no command can start come from the look test, written when it is asked to.
look_test tests/game/character/game_character_tests 'CharacterLook*' THUMPEROO_CHAR_SHOTS
ls "$out"/skin_close_*.png "$out"/gold_*.png "$out"/electrocuted*.png "$out"/teddy*.png 2>/dev/null || true
