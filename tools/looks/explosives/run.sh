#!/bin/sh
# Pictures of every explosive's blast and of the air strike, from real headless runs.
#   tools/looks/explosives/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/explosives-looks. One run per
# script; each picture's frame is a few frames after its blast (or into the air strike),
# when the fireball has grown.
look_out=/tmp/explosives-looks
. "$(dirname "$0")/../common.sh"
look() { play "$1" "$2" --input "$here/$1.txt"; }
look dynamite 428
look f1_grenade 313
look landmine 165
look sticky_mine 213
look nuclear_bomb 150
look wired_bomb 250
look chain 466
look bomber 224
look air_fighter 250
