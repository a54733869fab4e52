# The WebAssembly page: the engine and the game as they are, the web back end
# in src/backends/web, the page in web/. Configured through emcmake with
# -DBAH_WEB=ON (tools/web/build.sh); the bundle lands in <build>/dist.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "BAH_WEB needs the emscripten toolchain: configure with emcmake (tools/web/build.sh)")
endif()

# Only the JSON headers, never the whole of /usr/include.
set(BAH_JSON_INCLUDE "/usr/include/nlohmann" CACHE PATH "nlohmann/json headers (the folder named nlohmann)")
if(NOT EXISTS "${BAH_JSON_INCLUDE}/json.hpp")
  message(FATAL_ERROR "${BAH_JSON_INCLUDE}/json.hpp not found: install nlohmann-json3-dev or set BAH_JSON_INCLUDE")
endif()
set(BAH_WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
file(MAKE_DIRECTORY "${BAH_WEB_INCLUDE}")
file(CREATE_LINK "${BAH_JSON_INCLUDE}" "${BAH_WEB_INCLUDE}/nlohmann" SYMBOLIC)

# The layers of CMakeLists.txt, folder by folder, in one program; the app's
# entry point and address parsing are its web/ folder.
file(GLOB BAH_LAYER_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp src/adsdk/*.cpp src/backends/web/*.cpp
  src/state/*.cpp src/interaction/*.cpp src/ads/*.cpp src/shell/*.cpp src/scenes/*.cpp src/app/web/*.cpp)

# The drawing commands' layout, one table for both sides: the header the web
# renderer writes by, and the module the page reads by (tools/web/commands.mjs).
find_program(BAH_NODE node REQUIRED)
set(BAH_COMMANDS_HPP "${BAH_WEB_INCLUDE}/backends/web/commands.hpp")
set(BAH_COMMANDS_JS "${CMAKE_BINARY_DIR}/page/commands.js")
add_custom_command(OUTPUT "${BAH_COMMANDS_HPP}" "${BAH_COMMANDS_JS}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${BAH_WEB_INCLUDE}/backends/web" "${CMAKE_BINARY_DIR}/page"
  COMMAND "${BAH_NODE}" "${CMAKE_SOURCE_DIR}/tools/web/commands.mjs" "${CMAKE_SOURCE_DIR}/tools/web/commands.json"
          "${BAH_COMMANDS_HPP}" "${BAH_COMMANDS_JS}"
  DEPENDS tools/web/commands.json tools/web/commands.mjs
  COMMENT "Drawing commands' layout from tools/web/commands.json"
  VERBATIM)

add_executable(build-a-house ${BAH_LAYER_SOURCES} "${BAH_COMMANDS_HPP}"
  src/app/option_table.cpp src/app/game_setup.cpp src/app/autoplay.cpp src/app/run_driver.cpp src/app/monkey.cpp src/app/screenshots.cpp)
target_include_directories(build-a-house PRIVATE src "${BAH_WEB_INCLUDE}")
# The scene loader catches the JSON parser's errors: a broken file is one
# error line, as on the other back ends, not a stopped page. The browsers' own
# exception handling: emscripten's JavaScript one routes every call that may
# throw through JavaScript, and doubled the start-up.
set(BAH_WEB_FLAGS -O2 -fwasm-exceptions)
target_compile_options(build-a-house PRIVATE ${BAH_WEB_FLAGS}
  -include "${CMAKE_SOURCE_DIR}/src/backends/web/compat_charconv.hpp")
target_link_options(build-a-house PRIVATE ${BAH_WEB_FLAGS}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall,callMain
  -sINVOKE_RUN=0
  "--js-library=${CMAKE_SOURCE_DIR}/src/backends/web/library_bah.js")
set_property(TARGET build-a-house APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/backends/web/library_bah.js")

# The bundle: plain static files any host can serve.
set(BAH_DIST "${CMAKE_BINARY_DIR}/dist")
add_custom_target(web_dist ALL
  COMMAND "${CMAKE_COMMAND}" -DSRC=${CMAKE_SOURCE_DIR} -DBIN=${CMAKE_BINARY_DIR} -DDIST=${BAH_DIST}
          -P "${CMAKE_SOURCE_DIR}/tools/web/dist.cmake"
  DEPENDS build-a-house
  COMMENT "Web bundle in ${BAH_DIST}"
  VERBATIM)
