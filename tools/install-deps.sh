#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
# As root it uses apt-get directly, otherwise sudo; without either it prints the command to run.
#   tools/install-deps.sh        the desktop build and its tests
#   tools/install-deps.sh web    that, and the browser build and its test (emscripten, Chromium)
#   tools/install-deps.sh fuzz   that, and clang with its runtime libraries (libFuzzer), for `make fuzz`
set -euo pipefail
packages=(cmake make g++ pkg-config
  libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libgtest-dev libbenchmark-dev fonts-dejavu-core)
for extra in "$@"; do
  case "$extra" in
    # dpkg-dev unpacks the libraries' source packages; Node.js runs the browser test.
    web) packages+=(emscripten ninja-build dpkg-dev nodejs python3 chromium) ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;
    *) echo "install-deps: unknown set '$extra' (known: web, fuzz)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq || true
  sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
else
  echo "Please run as root: apt-get update && ${cmd[*]}" >&2
  exit 1
fi
