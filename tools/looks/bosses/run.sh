#!/bin/sh
# Pictures of the boss items from real headless runs: the dragon's panel mid-sweep, each
# of its attacks landing, its death; the orbital platform aiming and firing its rockets,
# charging, and its strike.
#   tools/looks/bosses/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/boss-looks.
look_out=/tmp/boss-looks
. "$(dirname "$0")/../common.sh"
# run NAME FRAME INPUT
run() { play "$1" "$2" --input "$here/$3" --report "$out/$1.json"; }
run dragon_sweep 170 dragon_sweep.txt
run dragon_strike_back 229 dragon_strike_back.txt
run dragon_ram 267 dragon_ram.txt
run dragon_fire 250 dragon_fire.txt
run dragon_falling 720 dragon_death.txt
run dragon_vanish 774 dragon_death.txt
run dragon_gold 852 dragon_death.txt
run dragon_gold_burst 905 dragon_death.txt
run orbital_aim 230 orbital.txt
run orbital_rocket 300 orbital.txt
run orbital_charge 750 orbital.txt
run orbital_strike_falling 921 orbital.txt
run orbital_strike 959 orbital.txt
run orbital_after 972 orbital.txt
run orbital_dragged 300 orbital_dragged.txt
