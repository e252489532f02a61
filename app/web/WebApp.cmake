# The game as a page: build/web/ gets index.html, its script and style, game.js and
# game.wasm (the game), game.data and game.data.js (assets/ and the fonts, which the
# page downloads with a progress bar before the game starts).
set(web_out ${THUMPEROO_WEB_OUT})
if(NOT web_out)
  set(web_out ${CMAKE_BINARY_DIR}/web)
endif()

# A program the page runs (thumperoo.js around it): NAME.js and NAME.wasm in build/web.
function(thumperoo_web_program target name)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/web/WebHost.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_out})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    # SDL's audio and timers call these runtime functions from its inline JavaScript, which
    # the link does not see: without them, "not defined" errors at run time. (A file, as
    # the names begin with "$".)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/app/web/library_funcs.json
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/library_funcs.json)
endfunction()
thumperoo_web_program(thumperoo game)

# The five-gun scene against the idle room, drawn in the browser (make web-bench): it
# shares the game's data package and page script.
add_executable(thumperoo_web_bench EXCLUDE_FROM_ALL
  ${PROJECT_SOURCE_DIR}/bench/web/guns_scene.cpp ${PROJECT_SOURCE_DIR}/bench/game/firearms/GunScene.cpp)
target_link_libraries(thumperoo_web_bench PRIVATE thumperoo_game)
thumperoo_web_program(thumperoo_web_bench bench)
# Its page is the game's, running bench.wasm with its own preferences.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/web/shell/index.html bench_page)
string(REPLACE "<title>Thumperoo</title>" "<title>Thumperoo: five guns against the idle room</title>"
  bench_page "${bench_page}")
string(REPLACE [[<script src="thumperoo.js"></script>]]
  [[<script src="thumperoo.js" data-wasm="bench.wasm" data-store="/thumperoo-bench"></script>]] bench_page "${bench_page}")
string(REPLACE [[<script async src="game.js"></script>]] [[<script async src="bench.js"></script>]]
  bench_page "${bench_page}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bench.html "${bench_page}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/shell/index.html)
add_custom_command(TARGET thumperoo_web_bench POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/bench.html ${web_out}/bench.html VERBATIM)
add_dependencies(thumperoo_web_bench thumperoo_web_page)

# The data package is made apart from the link, so a changed picture or sound does not
# link the game again.
find_program(THUMPEROO_FILE_PACKAGER file_packager.py
  PATHS /usr/share/emscripten/tools $ENV{EMSCRIPTEN}/tools ${EMSCRIPTEN_ROOT_PATH}/tools NO_DEFAULT_PATH)
if(NOT THUMPEROO_FILE_PACKAGER)
  message(FATAL_ERROR "emscripten's tools/file_packager.py not found")
endif()
set(font_dir /usr/share/fonts/truetype/dejavu)
set(fonts ${font_dir}/DejaVuSans.ttf ${font_dir}/DejaVuSans-Bold.ttf)
foreach(f IN LISTS fonts)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing (Debian's fonts-dejavu-core)")
  endif()
endforeach()
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${web_out}/game.data ${web_out}/game.data.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_out}
  COMMAND ${Python3_EXECUTABLE} ${THUMPEROO_FILE_PACKAGER} ${web_out}/game.data --no-node
          --js-output=${web_out}/game.data.js
          --preload ${PROJECT_SOURCE_DIR}/assets@/assets ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf
          ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf
  DEPENDS ${asset_files} ${fonts}
  COMMENT "Packing assets/ and the fonts for the page"
  VERBATIM)

set(shell_files index.html thumperoo.js thumperoo.css)
set(shell_out)
foreach(f IN LISTS shell_files)
  add_custom_command(OUTPUT ${web_out}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/shell/${f} ${web_out}/${f}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/shell/${f} VERBATIM)
  list(APPEND shell_out ${web_out}/${f})
endforeach()
# The page's own loading bar wears the game's loading screen before the game can draw it.
foreach(f loading_background.svg loading_bar_frame.svg loading_bar_fill.svg)
  add_custom_command(OUTPUT ${web_out}/art/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/art/ui/${f} ${web_out}/art/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/art/ui/${f} VERBATIM)
  list(APPEND shell_out ${web_out}/art/${f})
endforeach()
add_custom_target(thumperoo_web_page ALL DEPENDS ${web_out}/game.data ${web_out}/game.data.js ${shell_out})
