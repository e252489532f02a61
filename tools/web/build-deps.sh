#!/usr/bin/env bash
# Builds the libraries the browser build links against, with emscripten, from Debian's
# source packages: SDL2, Box2D, FreeType, SDL2_image (PNG through its bundled stb_image,
# SVG through its bundled rasteriser), SDL2_mixer (OGG through its bundled stb_vorbis) and
# SDL2_ttf, all static, into one prefix. Nothing comes from anywhere but Debian's archive:
# emscripten's own ports would download their sources and cannot be used here.
#
#   tools/web/build-deps.sh [CACHE_DIR]     (default build/web-deps)
#
# The prefix is CACHE_DIR/prefix. It is built once: a stamp records the inputs (this
# script, the patches, the emscripten version and each source package's version), and a
# later run with the same inputs does nothing. The source packages are fetched with a
# private apt state under CACHE_DIR, so the machine's apt configuration is left alone
# and root is not needed. Set WEB_DEPS_JOBS to change the build parallelism (default 4).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="$(mkdir -p "${1:-build/web-deps}" && cd "${1:-build/web-deps}" && pwd)"
prefix="$cache/prefix"
jobs="${WEB_DEPS_JOBS:-4}"
packages=(libsdl2 box2d freetype libsdl2-image libsdl2-mixer libsdl2-ttf)

for tool in emcc emcmake cmake ninja apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "build-deps: $tool not found (tools/install-deps.sh web installs it)" >&2; exit 1; }
done
# Debian's emscripten needs its node modules on the path for optimised links.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# --- A private apt state that knows the source packages of the machine's suites.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
fi
rm -f "$apt_dir/sources.list.d/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User="$(id -un)")

source_version() {  # the version apt would fetch now, from the private lists
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

versions=""
if [ -f "$prefix/.stamp" ]; then
  # Known versions first: no network when nothing changed since the lists were fetched.
  for p in "${packages[@]}"; do versions+="$p=$(source_version "$p") "; done
fi
key() {
  { cat "$0"; cat "$here"/patches/*.patch 2>/dev/null || true; emcc --version | sed -n 1p; echo "$versions"; } |
    sha256sum | cut -c1-16
}
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$(key)" ]; then
  exit 0
fi

echo "build-deps: fetching the source package lists"
apt-get "${apt_opts[@]}" -qq update
versions=""
for p in "${packages[@]}"; do
  v="$(source_version "$p")"
  [ -n "$v" ] || { echo "build-deps: no source package $p in the archive" >&2; exit 1; }
  versions+="$p=$v "
done
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$(key)" ]; then
  exit 0
fi

src="$cache/src"
# A build with the same inputs that stopped half way goes on after its last library.
if [ ! -f "$cache/work/.key" ] || [ "$(cat "$cache/work/.key")" != "$(key)" ]; then
  rm -rf "$src" "$prefix" "$cache/work"
  mkdir -p "$src" "$prefix/include" "$prefix/lib/cmake" "$cache/work"
  (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only "${packages[@]}" >/dev/null)
  for dsc in "$src"/*.dsc; do
    (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
  done
  # Our own patches, each saying why at its top; applied to the unpacked tree of the
  # package its name begins with.
  for patch in "$here"/patches/*.patch; do
    [ -f "$patch" ] || continue
    name="$(basename "$patch")"
    tree="$(ls -d "$src/${name%%_*}"-[0-9]*/ | head -1)"
    echo "build-deps: applying $name"
    patch -d "$tree" -p1 --quiet <"$patch"
  done
  key >"$cache/work/.key"
fi

tree_of() { ls -d "$src/$1"-[0-9]*/ | head -1; }

build() {  # build NAME [cmake options...]
  local name="$1"
  shift
  [ -f "$cache/work/$name.done" ] && return
  local started=$SECONDS
  echo "build-deps: building $name"
  local log="$cache/work/$name.log"
  if ! { emcmake cmake -S "$(tree_of "$name")" -B "$cache/work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$cache/work/$name" -j "$jobs" && cmake --install "$cache/work/$name"; } >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "build-deps: $name failed (the whole log: $log)" >&2
    exit 1
  fi
  touch "$cache/work/$name.done"
  echo "build-deps: $name done in $((SECONDS - started)) s"
}

# pkg-config must see only our prefix, never the host's libraries.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
# "Vendored" builds nothing here (stb_image and the SVG rasteriser are in the sources
# anyway), but keeps the installed package config from asking for a libpng.
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON "${off[@]}"
build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_VORBIS=STB
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# nlohmann-json is headers only: the host's Debian package serves as it is, behind a
# package config of our own so the host's include directory never reaches emscripten.
json_hpp="$(dpkg -L nlohmann-json3-dev 2>/dev/null | grep -m1 '/nlohmann/json.hpp$' || true)"
[ -f "$json_hpp" ] || { echo "build-deps: nlohmann-json3-dev is not installed" >&2; exit 1; }
rm -rf "$prefix/include/nlohmann"
cp -r "$(dirname "$json_hpp")" "$prefix/include/"
mkdir -p "$prefix/lib/cmake/nlohmann_json"
cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<'EOF'
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
EOF

echo "$versions" >"$prefix/VERSIONS"
key >"$prefix/.stamp"
rm -rf "$src" "$cache/work"
echo "build-deps: done: $prefix ($versions)"
