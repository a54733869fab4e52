#!/usr/bin/env bash
# Formats the C++ sources with clang-format 14 and the root .clang-format.
#   tools/lint/format.sh          formats every file in place
#   tools/lint/format.sh --check  changes nothing; lists the files that need
#                                 formatting and fails if there are any
# Files: the tracked and untracked (not ignored) *.cpp and *.hpp under src/,
# tests/, bench/ and tools/.
set -euo pipefail
cd "$(dirname "$0")/../.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null; then
  echo "format: $tool not found (apt-get install clang-format)" >&2
  exit 2
fi
version=$("$tool" --version)
if [[ $version != *" version 14."* ]]; then
  # Other versions break some lines differently: the check would flag files
  # that version 14 leaves alone.
  echo "format: warning: expected clang-format 14, have: $version" >&2
fi

mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- \
  'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' 'bench/*.hpp' 'tools/*.cpp' 'tools/*.hpp')
# A file deleted in the work tree but still in the index is not there to format.
existing=()
for f in "${files[@]}"; do [[ -f $f ]] && existing+=("$f"); done
if ((${#existing[@]} == 0)); then
  echo "format: no sources found" >&2
  exit 2
fi

if ((check == 0)); then
  printf '%s\0' "${existing[@]}" | xargs -0 -n 16 -P "$(nproc)" "$tool" -i --style=file
  exit 0
fi

# One clang-format per file, in parallel; each prints its name when the
# formatted text differs. A clang-format that fails (an unreadable file, a
# broken .clang-format) fails the check too instead of passing it.
export tool
unformatted=$(printf '%s\0' "${existing[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c '
  # The trailing x keeps the last newlines that $(...) would strip.
  out=$("$tool" --style=file "$1" && printf x) || { echo "format: clang-format failed on $1" >&2; exit 255; }
  cmp -s <(printf "%s" "${out%x}") "$1" || echo "$1"
' bash) || { echo "format: clang-format failed" >&2; exit 2; }
if [[ -n $unformatted ]]; then
  echo "format: these files need tools/lint/format.sh:" >&2
  sort <<<"$unformatted" | sed 's/^/  /' >&2
  exit 1
fi
echo "format: ${#existing[@]} files formatted"
