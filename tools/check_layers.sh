#!/usr/bin/env bash
# Fails when a source under src/ includes a header its layer does not link.
# Each folder is a layer built as one library; a layer may include its own
# headers and those of the libraries it links, directly or through others, as
# CMakeLists.txt links them. An include is resolved as the compiler does: a
# quoted name beside the including file first, then from src/, so a relative
# "../scenes/scenes.hpp" counts as scenes/scenes.hpp. Tests, benchmarks and
# tools may include anything and are not scanned.
#   tools/check_layers.sh [SRC_DIR [CMAKE_FILE]]
# (defaults: the src/ and the CMakeLists.txt beside this script's folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-"$here/../src"}
cmake_file=${2:-"$here/../CMakeLists.txt"}
cmake_file=$(cd "$(dirname "$cmake_file")" && pwd)/$(basename "$cmake_file")
if [ ! -f "$cmake_file" ]; then
  echo "check_layers: no $cmake_file" >&2
  exit 2
fi
cd "$src"

# The one table of layers: folder under src/, then the CMake target built
# from it. The web build (tools/web/web.cmake) compiles its folders into one
# program; they have no library of their own, so their links are written
# here, after the target, as the libraries would have them.
layers='
engine             bah_engine
backends/headless  bah_headless
adsdk              bah_adsdk
backends/sdl       bah_sdl
backends/web       web_backend   bah_engine
state              bah_state
interaction        bah_interaction
ads                bah_ads
shell              bah_shell
scenes             bah_scenes
app                bah_app
app/web            web_app       bah_app web_backend
'

mapfile -t files < <(find . -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) | sed 's#^\./##' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_layers: no sources in $src" >&2
  exit 2
fi

# The link graph: bah_layer(NAME FOLDER LINKS...), add_library(NAME ...) and
# target_link_libraries(NAME [PUBLIC|PRIVATE|INTERFACE] LINKS...), a call
# possibly over several lines; only the game's own bah_* targets count.
graph=$(awk '
  { sub(/#.*/, "") }
  !open && /^[ \t]*(bah_layer|add_library|target_link_libraries)[ \t]*\(/ { open = 1; call = "" }
  open {
    call = call " " $0
    if (index($0, ")")) {
      open = 0
      sub(/\).*/, "", call)
      sub(/\(/, " ", call)
      n = split(call, w, /[ \t]+/)
      k = 0
      for (i = 1; i <= n; ++i) if (w[i] != "") word[++k] = w[i]
      if (word[2] ~ /^\$/) next  # inside a function: its caller is the call that counts
      if (word[1] == "add_library") { print "target", word[2]; next }
      first = 3
      if (word[1] == "bah_layer") { print "target", word[2]; print "folder", word[2], word[3]; first = 4 }
      for (i = first; i <= k; ++i)
        if (word[i] ~ /^bah_/) print "link", word[2], word[i]
    }
  }
' "$cmake_file")

# An include is checked when it names a file under src/; any other is a
# system or third-party header.
awk -v layers="$layers" -v sources="$(printf '%s\n' "${files[@]}")" -v graph="$graph" -v cmake="$cmake_file" '
  function layerOf(path,   best, f) {
    best = ""
    for (f in target)
      if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
  }
  # a/b/../c -> a/c; a path that climbs out of src/ keeps its leading "..".
  function normal(path,   n, part, out, k, i) {
    n = split(path, part, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
      if (part[i] == "" || part[i] == ".") continue
      if (part[i] == ".." && k > 0 && out[k] != "..") { --k; continue }
      out[++k] = part[i]
    }
    path = ""
    for (i = 1; i <= k; ++i) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
  function dirOf(path) { return sub(/\/[^\/]*$/, "", path) ? path : "" }
  function problem(text) { print text; ++bad }
  BEGIN {
    n = split(graph, rows, "\n")
    for (i = 1; i <= n; ++i) {
      split(rows[i], col, " ")
      if (col[1] == "target") built[col[2]] = 1
      else if (col[1] == "folder") folderOf[col[2]] = col[3]
      else if (col[1] == "link") links[col[2]] = links[col[2]] " " col[3]
    }
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; ++i) {
      m = split(rows[i], col, " ")
      if (m < 2) continue
      target[col[1]] = col[2]
      if (m > 2) {
        if (col[2] in built) problem("tools/check_layers.sh: " col[2] " is built in " cmake "; its links are read from there")
        for (j = 3; j <= m; ++j) links[col[2]] = links[col[2]] " " col[j]
      } else if (!(col[2] in built)) {
        problem("tools/check_layers.sh: layer " col[1] ": no target " col[2] " in " cmake)
      } else if ((col[2] in folderOf) && folderOf[col[2]] != "src/" col[1]) {
        problem("tools/check_layers.sh: layer " col[1] ": " cmake " builds " col[2] " from " folderOf[col[2]])
      }
    }
    # What each target reaches through its links.
    for (t in links) reach[t] = links[t] " "
    do {
      grew = 0
      for (t in reach) {
        m = split(reach[t], via, " ")
        for (j = 1; j <= m; ++j)
          if (via[j] in reach) {
            k = split(reach[via[j]], more, " ")
            for (q = 1; q <= k; ++q)
              if (index(reach[t], " " more[q] " ") == 0) { reach[t] = reach[t] more[q] " "; grew = 1 }
          }
      }
    } while (grew)
    for (f in target)
      if (index(" " reach[target[f]], " " target[f] " "))
        problem(cmake ": " target[f] " links itself through its links: the layers go in a circle")
    n = split(sources, list, "\n")
    for (i = 1; i <= n; ++i) isSource[list[i]] = 1
  }
  FNR == 1 {
    from = layerOf(FILENAME)
    if (from == "") problem(FILENAME ": in no layer: add its folder to the table in tools/check_layers.sh")
  }
  /^[ \t]*#[ \t]*include[ \t]*["<]/ {
    quoted = $0 ~ /^[ \t]*#[ \t]*include[ \t]*"/
    name = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
    sub(/[">].*$/, "", name)
    if (from == "") next
    path = ""
    if (quoted) {
      beside = normal(dirOf(FILENAME) "/" name)
      if (beside in isSource) path = beside
    }
    if (path == "" && normal(name) in isSource) path = normal(name)
    if (path == "") {
      if (quoted && index(normal(dirOf(FILENAME) "/" name), "../") == 1)
        problem(FILENAME ":" FNR ": includes " name ", which climbs out of src/")
      next
    }
    to = layerOf(path)
    if (to == "" || to == from) next
    if (index(reach[target[from]], " " target[to] " ") == 0)
      problem(FILENAME ":" FNR ": includes " path ", of layer " to " (" target[to] "), which layer " from " (" target[from] ") does not link")
  }
  END {
    if (bad) {
      print "check_layers: an include its layer does not link; the layers are in tools/check_layers.sh, the links in " cmake > "/dev/stderr"
      exit 1
    }
  }
' "${files[@]}"
