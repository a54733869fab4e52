# Lays out the web bundle: the page, the module and the assets, plus
# assets/files.json, the list of asset files the page makes known to the engine.
file(REMOVE_RECURSE "${DIST}")
file(MAKE_DIRECTORY "${DIST}")
file(GLOB page "${SRC}/web/*")
file(COPY ${page} DESTINATION "${DIST}")
file(COPY "${BIN}/build-a-house.js" "${BIN}/build-a-house.wasm" DESTINATION "${DIST}")

# The page's script: its parts, one concern a file, in one function's scope,
# in this order (each part may use what the parts before it define).
set(parts state pictures drawing audio settings input window startup offline launch)
set(js "// Build a House: the page's half of the web back end. Made by tools/web/dist.cmake
// from src/backends/web/page/*.js; edit those. It loads what the engine reads
// into its file system, replays the engine's drawing commands on a 2D canvas,
// plays sound through Web Audio, feeds mouse, touch, Escape and the back
// gesture to the engine, keeps the game playable offline through a service
// worker, and behaves as an app, not a document, on a phone. Tests reach the
// run through window.bah.
'use strict';

(function () {
")
foreach(part IN LISTS parts)
  file(READ "${SRC}/src/backends/web/page/${part}.js" text)
  string(APPEND js "\n// ---- ${part}.js\n${text}")
endforeach()
string(APPEND js "})();\n")
file(WRITE "${DIST}/bah.js" "${js}")
file(COPY "${SRC}/assets" DESTINATION "${DIST}")

file(GLOB_RECURSE files RELATIVE "${SRC}/assets" "${SRC}/assets/*")
list(SORT files)
set(json "{\n  \"files\": [")
set(sep "")
foreach(f IN LISTS files)
  file(SIZE "${SRC}/assets/${f}" size)
  string(APPEND json "${sep}\n    [\"${f}\", ${size}]")
  set(sep ",")
endforeach()
string(APPEND json "\n  ]\n}\n")
file(WRITE "${DIST}/assets/files.json" "${json}")
