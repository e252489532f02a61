#!/bin/sh
# Pictures of the magic items from real headless runs (seed 1): the book open with its
# first inner symbol half traced, a page held half turned, each of the three spells on
# the character, the voodoo doll with needles in it beside the bound character, and the
# kill panel as the tenth needle hits the heart.
#   tools/looks/magic/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/magic-looks. The scripts are made
# by make_scripts.py from the items' layout; the frames below follow their timings.
look_out=/tmp/magic-looks
. "$(dirname "$0")/../common.sh"
# run NAME FRAME INPUT. The continue screen (every 30 s of play by default) is the ads'
# business, not these pictures': the long runs push it out of their way.
run() { play "$1" "$2" --remote-config "$here/quiet_ads.json" --input "$here/$3" --report "$out/$1.json"; }
run half_traced "${HALF_FRAME:-770}" half_traced.txt
run page_turn "${TURN_FRAME:-772}" page_turn.txt
run spell_1 "${SPELL1_FRAME:-1085}" spell_1.txt
run spell_2 "${SPELL2_FRAME:-945}" spell_2.txt
run spell_3 "${SPELL3_FRAME:-870}" spell_3.txt
run needles "${NEEDLES_FRAME:-1380}" needles.txt
run kill_panel "${PANEL_FRAME:-2378}" kill_panel.txt
