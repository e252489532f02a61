#!/bin/sh
# Pictures of the rack from the real game scene, headless: the four fetters free in
# their corners, one dragged by a finger, and all four locked on the hands and feet
# (whole room and close up).
#   tools/looks/rack/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/rack-looks.
look_out=/tmp/rack-looks
. "$(dirname "$0")/../common.sh"
look_test tests/game/toys/game_toys_tests 'RackLooks.*' THUMPEROO_RACK_SHOTS
for n in rack_free rack_dragging rack_four_locked rack_four_locked_close; do echo "$out/$n.png"; done
