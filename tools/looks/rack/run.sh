#!/bin/sh
# Pictures of the rack from the real game scene, headless: the four fetters free in
# their corners, one dragged by a finger, and all four locked on the hands and feet
# (whole room and close up).
#   tools/looks/rack/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/rack-looks.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/release}
out=${2:-/tmp/rack-looks}
mkdir -p "$out"
cmake --build "$build" -j4 --target game_toys_tests >/dev/null
THUMPEROO_RACK_SHOTS="$out" THUMPEROO_ASSETS="$root/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$build/tests/game/toys/game_toys_tests" --gtest_filter='RackLooks.*' >"$out/run.log" 2>&1
for n in rack_free rack_dragging rack_four_locked rack_four_locked_close; do echo "$out/$n.png"; done
