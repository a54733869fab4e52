#!/usr/bin/env bash
# Runs clang-tidy (the root .clang-tidy) over the game's C++ sources as a
# preset builds them, in parallel, and fails on any warning.
#   tools/lint/tidy.sh [--preset NAME] [-j N] [--changed BASE] [FILE-REGEX]
# NAME defaults to release; the preset is configured if it has not been (no
# build needed). N defaults to the number of cores. FILE-REGEX keeps only the
# sources whose path matches (e.g. 'src/engine/tween'). --changed keeps only
# the sources that differ from git revision BASE or include a file that does,
# by the preset's last build (build it first); all of them when the lint
# set-up or the build files differ. Sound when BASE was clean: a full run
# takes about 16 minutes on 2 cores.
# Only sources the preset compiles are checked: the web back end and the
# fuzzers (other configurations) are not.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

preset=release
jobs=$(nproc)
filter=
base=
while (($#)); do
  case $1 in
    --preset) preset=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --changed) base=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "usage: $0 [--preset NAME] [-j N] [--changed BASE] [FILE-REGEX]" >&2; exit 2 ;;
    *) filter=$1; shift ;;
  esac
done

tool=${CLANG_TIDY:-clang-tidy}
if ! command -v "$tool" >/dev/null; then
  echo "tidy: $tool not found (apt-get install clang-tidy)" >&2
  exit 2
fi

build=build/$preset
if [[ ! -f $build/compile_commands.json ]]; then
  cmake --preset "$preset" >/dev/null
fi
# The preset's database as clang-tidy can read it (see tidy_db.py: the GCC
# precompiled headers are left out).
db=build/tidy-$preset
count=$(python3 tools/lint/tidy_db.py "$build/compile_commands.json" "$db/compile_commands.json" "$root" \
  src tests bench tools)
if [[ -n $base ]]; then
  list=$(python3 tools/lint/tidy_changed.py "$db/compile_commands.json" "$build" "$root" "$base")
else
  list=$(python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
    "$db/compile_commands.json")
fi
mapfile -t files < <(grep -E -- "${filter:-.}" <<<"$list" || true)
if ((${#files[@]} == 0)) && [[ -n $base ]]; then
  echo "tidy: no source changed since $base (of $count in $build)"
  exit 0
fi
if ((${#files[@]} == 0)); then
  echo "tidy: no sources to check (of $count in $build)" >&2
  exit 2
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export tool db out root
start=$SECONDS
# One clang-tidy per source; each writes its findings to a file of its own,
# so parallel runs do not interleave. Warnings in the game's own headers are
# reported too (once per header, below), those of system headers not.
printf '%s\n' "${files[@]}" | xargs -d '\n' -n 1 -P "$jobs" bash -c '
  log="$out/$(printf %s "$1" | tr / _).log"
  "$tool" -p "$db" --quiet --header-filter="^$root/(src|tests|bench|tools)/" "$1" >"$log" 2>&1 ||
    echo "$1" >"${log%.log}.failed"
' bash
# clang-tidy fails on compiler errors, which it also reports as findings; one
# that fails without a finding (a crash) fails the run as well.
crashed=()
for f in "$out"/*.failed; do
  [[ -e $f ]] || continue
  grep -q -E ': error: ' "${f%.failed}.log" || crashed+=("$(<"$f")")
done
if ((${#crashed[@]})); then
  for f in "${crashed[@]}"; do
    echo "tidy: clang-tidy failed on ${f#"$root"/}:"
    sed 's/^/  /' "$out/$(printf %s "$f" | tr / _).log"
  done
  exit 2
fi

# Each finding once (a header is read by many sources), sorted by file and line.
findings=$(cat "$out"/*.log | grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' | sort -u -t: -k1,1 -k2,2n -k3,3n -k4 || true)
if [[ -z $findings ]]; then
  echo "tidy: ${#files[@]} sources clean ($((SECONDS - start)) s)"
  exit 0
fi
# The full report of each finding, with its notes and source lines.
cat "$out"/*.log | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=' |
  awk -v root="$root/" '
    /^\/.*:[0-9]+:[0-9]+: (warning|error): / { keep = !seen[$0]++ }
    keep { sub(root, ""); print }'
echo
echo "tidy: findings by check:"
sed -E 's/.*\[([^]]+)\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn | sed 's/^/  /'
echo "tidy: $(wc -l <<<"$findings") findings in ${#files[@]} sources ($((SECONDS - start)) s)"
exit 1
