#!/bin/sh
# Pictures of the ads and their screens from real headless runs with the stand-in ad
# network up: the app-open card, the banner with the bar riding above it, the continue
# screen and its interstitial, a rewarded card and the unlock after it, the forced-update
# screen, and a bobbing line caught at two moments.
#   tools/looks/ads/run.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build/release, OUT_DIR to /tmp/ads-looks.
look_out=/tmp/ads-looks
. "$(dirname "$0")/../common.sh"
ads="--ads-online --ads-no-app-open"
play app_open 150 --ads-online
play banner 320 $ads
play continue_screen 1880 $ads --input "$here/continue.txt"
play continue_line 1905 $ads --input "$here/continue.txt"
play interstitial 1990 $ads --input "$here/continue.txt"
play rewarded 480 $ads --remote-config "$here/locked_m16.json" --input "$here/rewarded.txt" --report "$out/rewarded.json"
play unlocked 760 $ads --remote-config "$here/locked_m16.json" --input "$here/rewarded.txt" --report "$out/unlocked.json"
play force_update 120 --remote-config "$here/force_update.json"
