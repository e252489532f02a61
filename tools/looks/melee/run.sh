#!/bin/sh
# Pictures of the hand-held weapons from real headless runs: each one mid-swing on the
# character, the hammer's lightning, and the sickle stuck in a hand and then tearing it off.
#   tools/looks/melee/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/melee-looks. The sweeps start at
# 2.5 s (frame 150); the weapon, a little behind the finger, crosses the character at
# frames 160 to 169. The sickle sticks at about 2.6 s, is yanked at 3.4 s and tears the
# hand off at 1.5 s stuck, still pulled.
look_out=/tmp/melee-looks
. "$(dirname "$0")/../common.sh"
# swing NAME FRAME INPUT
swing() { play "$1" "$2" --input "$here/$3" --report "$out/$1.json"; }
swing katana 160 katana.txt
swing sickle 163 sickle.txt
swing mace 166 mace.txt
swing nailed_bat 163 nailed_bat.txt
swing nunchaku 163 nunchaku.txt
swing war_hammer 160 war_hammer.txt
swing war_hammer_lightning 169 war_hammer.txt
swing sickle_stuck 195 sickle_tear.txt
swing sickle_pulled 250 sickle_tear.txt
swing sickle_torn 264 sickle_tear.txt
