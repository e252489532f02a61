# The browser build: included right after project() by the "web" preset, configured
# through emcmake (make web). Every library comes from the prefix that
# tools/web/build-deps.sh builds from Debian's sources; none from the host, none from
# emscripten's own ports (they would download).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "The web preset needs emscripten's toolchain: configure it with emcmake (make web).")
endif()

# Thrown and caught errors are part of the engine (a missing reference is caught per
# behaviour); WebAssembly's own exceptions keep that cheap. Every object and the link
# must agree on it.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# What emscripten's C++ library (Debian's 3.1.6) lacks of C++20 and the code uses: the
# standard <coroutine> names, floating-point to_chars and from_chars. Small headers of
# ours stand in (cmake/web/), each only where the library has no such thing.
include(CheckIncludeFileCXX)
include(CheckCXXSourceCompiles)
check_include_file_cxx(coroutine THUMPEROO_HAVE_COROUTINE)
if(NOT THUMPEROO_HAVE_COROUTINE)
  include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web/coroutine)
  add_compile_options(-Wno-deprecated-experimental-coroutine)
endif()
check_cxx_source_compiles([[
#include <charconv>
int main() { char b[32]; double d = 0; auto r = std::to_chars(b, b + 32, 1.5); std::from_chars(b, r.ptr, d); }
]] THUMPEROO_HAVE_FLOAT_CHARCONV)
if(NOT THUMPEROO_HAVE_FLOAT_CHARCONV)
  include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web/charconv)
endif()

# Found here, at the top, the prefix's targets are seen by every folder below.
# The native build links Box2D by its plain name; here that name is the prefix's target.
find_package(box2d CONFIG REQUIRED)
add_library(box2d ALIAS box2d::box2d)
# The satellites' package configs of a static build name their targets "-static" only.
find_package(SDL2 CONFIG REQUIRED)
foreach(lib SDL2_image SDL2_mixer SDL2_ttf)
  find_package(${lib} CONFIG REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
