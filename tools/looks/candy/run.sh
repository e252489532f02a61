#!/bin/sh
# Pictures of the candy from real headless runs: a sweet falling toward the open mouth,
# the belly grown by five sweets, and the burst of the sixth.
#   tools/looks/candy/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/candy-looks.
look_out=/tmp/candy-looks
. "$(dirname "$0")/../common.sh"
# run NAME FRAME INPUT
run() { play "$1" "$2" --input "$here/$3" --report "$out/$1.json"; }
run over_head "${OVER_HEAD_FRAME:-200}" over_head.txt
run belly "${BELLY_FRAME:-520}" belly.txt
run burst "${BURST_FRAME:-606}" burst.txt
run burst_after "${BURST_AFTER_FRAME:-680}" burst.txt
