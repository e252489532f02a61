#!/bin/sh
# Pictures of each saw cutting the character, from real headless runs.
#   tools/looks/saws/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/saws-looks. Each run writes its
# picture, its log and its report (the character's hit points and the "saws" section).
look_out=/tmp/saws-looks
. "$(dirname "$0")/../common.sh"
# run NAME FRAME INPUT
run() { play "$1" "$2" --input "$here/$3" --report "$out/$1.json"; }
run hand "${HAND_FRAME:-240}" hand.txt
run two_hands "${TWO_HANDS_FRAME:-180}" two_hands.txt
run placed "${PLACED_FRAME:-300}" placed.txt
run placed_off "${PLACED_OFF_FRAME:-320}" placed_off.txt
run moving "${MOVING_FRAME:-200}" moving.txt
