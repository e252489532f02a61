#!/bin/sh
# Pictures of every gun firing at the character, from real headless runs.
#   tools/looks/guns/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/guns-looks. One run per gun; the
# frame of each picture is picked to catch a muzzle flash within the first shots (the
# fast guns kill within a second, and then the gun is gone).
look_out=/tmp/guns-looks
. "$(dirname "$0")/../common.sh"
shoot() { play "$1" "$2" --input "$here/$1.txt"; }
shoot ak47 140
shoot m16 137
shoot thompson 138
shoot machine_gun 131
shoot beretta 142
shoot musket 182
shoot gun_raid 137
