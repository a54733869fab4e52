#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a layer above its own.
# A layer may include its own headers and those of the layers below it; the
# back ends share a rank and do not include each other. Tests, benchmarks and
# tools may include anything and are not scanned.
#   tools/check_layers.sh [SRC_DIR]      (default: the src/ beside this script)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

# The one table of the layer order: folder under src/, then its rank.
# CMakeLists.txt builds one library per row, linking only rows below it.
layers='
engine             0
backends/headless  1
adsdk              1
backends/sdl       1
backends/web       1
state              2
interaction        3
ads                4
shell              5
scenes             6
app                7
'

mapfile -t files < <(find . -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) | sed 's#^\./##' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_layers: no sources in $src" >&2
  exit 2
fi

# An include is checked when it names a file under src/; any other is a
# system or third-party header.
awk -v layers="$layers" -v sources="$(printf '%s\n' "${files[@]}")" '
  function layerOf(path,   best, f) {
    best = ""
    for (f in rank)
      if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
  }
  BEGIN {
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; ++i)
      if (split(rows[i], col, " ") == 2) rank[col[1]] = col[2] + 0
    n = split(sources, list, "\n")
    for (i = 1; i <= n; ++i) isSource[list[i]] = 1
  }
  FNR == 1 {
    from = layerOf(FILENAME)
    if (from == "") {
      printf "%s: in no layer: add its folder to the table in tools/check_layers.sh\n", FILENAME
      bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*["<]/ {
    name = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
    sub(/[">].*$/, "", name)
    if (from == "" || !(name in isSource)) next
    to = layerOf(name)
    if (to != "" && to != from && rank[to] >= rank[from]) {
      printf "%s:%d: includes %s, of layer %s, from layer %s\n", FILENAME, FNR, name, to, from
      ++bad
    }
  }
  END {
    if (bad) {
      print "check_layers: an include points up or sideways; the order is in tools/check_layers.sh" > "/dev/stderr"
      exit 1
    }
  }
' "${files[@]}"
