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
# Each module asked for at once, from index.html's head: without this the
# browser finds each level of imports only once the level above it has come,
# a round trip each before the game's module is even asked for.
list(APPEND modules "${BIN}/page/commands.js")
list(SORT modules)
set(preload "")
foreach(m IN LISTS modules)
  get_filename_component(name "${m}" NAME)
  string(APPEND preload "<link rel=\"modulepreload\" href=\"page/${name}\">\n")
endforeach()
file(READ "${DIST}/index.html" html)
string(FIND "${html}" "</head>" head)
if(head LESS 0)
  message(FATAL_ERROR "${SRC}/web/index.html: no </head> for the modules' preload links")
endif()
string(REPLACE "</head>" "${preload}</head>" html "${html}")
# Words no script can show (the page without JavaScript), as {{name}}: from the
# game's table of texts, the one the page and the engine read.
file(READ "${SRC}/assets/texts/en.json" words)
string(REGEX MATCHALL "{{[A-Za-z0-9_.]+}}" marks "${html}")
list(REMOVE_DUPLICATES marks)
foreach(mark IN LISTS marks)
  string(REGEX REPLACE "^{{(.*)}}$" "\\1" name "${mark}")
  string(JSON said ERROR_VARIABLE missing GET "${words}" "${name}")
  if(missing)
    message(FATAL_ERROR "${SRC}/web/index.html: ${mark}: no words \"${name}\" in assets/texts/en.json")
  endif()
  string(REPLACE "&" "&amp;" said "${said}")
  string(REPLACE "<" "&lt;" said "${said}")
  string(REPLACE ">" "&gt;" said "${said}")
  string(REPLACE "${mark}" "${said}" html "${html}")
endforeach()
file(WRITE "${DIST}/index.html" "${html}")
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
