# Lays out the web bundle: the page, the module and the assets, plus
# assets/files.json, the list of asset files the page makes known to the engine.
file(REMOVE_RECURSE "${DIST}")
file(MAKE_DIRECTORY "${DIST}")
file(GLOB page "${SRC}/web/*")
file(COPY ${page} DESTINATION "${DIST}")
file(COPY "${BIN}/build-a-house.js" "${BIN}/build-a-house.wasm" DESTINATION "${DIST}")

# The page's script: ES modules, one concern a file, as they are (page/launch.js
# is the entry; each module imports what it uses).
file(GLOB modules "${SRC}/src/backends/web/page/*.js")
# page/commands.js, the drawing commands' layout, is made by the build (web.cmake).
file(COPY ${modules} "${BIN}/page/commands.js" DESTINATION "${DIST}/page")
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
