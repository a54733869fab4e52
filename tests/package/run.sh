#!/usr/bin/env bash
# The Linux package as a packager and a user get it: builds the .deb from
# the release build twice and compares the bytes, runs lintian on it, then
# unpacks it into a temporary folder (nothing is installed) and checks the
# menu entry and the metainfo with their validators, the manual page against
# --help, the stripped binary and its debug symbols, the window's class and
# remembered size under Xvfb, and plays the autoplay to the finale from the
# unpacked copy, started from another working directory, through PATH and
# through a symlink.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=build/release
fail=0
check() { echo "package: $1"; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

package() {  # into $root/$1
  rm -f "$build"/build-a-house*_*.deb "$build"/build-a-house.debug
  cmake --build "$build" -j 4 --target build-a-house icons package_docs >"$build/cpack.log" 2>&1 ||
    { cat "$build/cpack.log"; echo "package: the build failed"; exit 1; }
  (cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; echo "package: cpack failed"; exit 1; }
  mkdir -p "$root/$1"
  cp "$build"/build-a-house*_*.deb "$build"/build-a-house.debug "$root/$1/"
}
package first
# Two builds of one commit are the same bytes, whatever the files' own times:
# the second with the program compiled (its entry point and options, where
# the version is) and linked again.
touch packaging/* assets/scenes/build.json
rm -f "$build"/build-a-house "$build"/CMakeFiles/build-a-house.dir/src/app/main.cpp.o \
  "$build"/CMakeFiles/bah_app.dir/src/app/options.cpp.o
package second
for f in "$root"/first/*; do
  if cmp -s "$f" "$root/second/${f##*/}"; then
    check "${f##*/} is the same bytes when built again"
  else
    check "${f##*/} differs when built again:"; fail=1
    diff <(dpkg-deb -c "$f") <(dpkg-deb -c "$root/second/${f##*/}") | head -20 || true
  fi
done
deb=$(ls "$root"/first/build-a-house_*.deb)
debug=$root/first/build-a-house.debug

# lintian at its most particular: no error and no warning; the rest shown.
if lintian --pedantic -I --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" >"$root/lintian.txt"; [ "${PIPESTATUS[0]}" = 0 ]; then
  check "lintian: no error and no warning ($(grep -c . "$root/lintian.txt" || true) other tags)"
else
  check "lintian:"; fail=1
fi
sed 's/^/  /' "$root/lintian.txt"
# Debian's hardening flags: lintian names each one missing as an I: tag.
if grep -q "hardening-no-" "$root/lintian.txt"; then check "built without a hardening flag"; fail=1; fi

dpkg-deb -x "$deb" "$root"
game=$root/usr/games/build-a-house

# Stripped, its debug symbols apart: same build id, named by its debuglink.
if readelf -S "$game" | grep -qE "\.symtab|\.debug_info"; then check "the binary is not stripped"; fail=1; fi
id=$(readelf -n "$game" | sed -n 's/.*Build ID: //p')
if [ -n "$id" ] && [ "$(readelf -n "$debug" 2>/dev/null | sed -n 's/.*Build ID: //p')" = "$id" ] &&
   readelf -S "$debug" 2>/dev/null | grep -q debug_info && readelf -p .gnu_debuglink "$game" | grep -q "build-a-house.debug"; then
  check "stripped, its debug symbols in build/release/build-a-house.debug (its debuglink)"
else
  check "no debug symbols for build id '$id' in build-a-house.debug"; fail=1
fi

desktop-file-validate "$root"/usr/share/applications/*.desktop
metainfo=$root/usr/share/metainfo/com.buildahouse.kids.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || appstreamcli validate --no-net "$metainfo" || fail=1
for shot in $(grep -o 'screenshots/[a-z0-9_/]*\.png' "$metainfo"); do
  [ -f "docs/$shot" ] || { check "metainfo shows $shot, not in docs/"; fail=1; }
done
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" || { check "no metainfo release notes for $version"; fail=1; }
for size in 16 22 24 32 48 64 128 256 512; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/com.buildahouse.kids.png" ] || { check "no ${size}px icon"; fail=1; }
done
[ "$("$game" --version)" = "build-a-house $version" ] || { check "--version: $("$game" --version)"; fail=1; }

# The manual page lists the options --help lists, each with the same words.
man_text=$(gzip -dc "$root/usr/share/man/man6/build-a-house.6.gz" | sed 's/\\-/-/g; s/\\e/\\/g; s/\\f[BIR]//g')
help_text=$("$game" --help)
opts() { grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[ ,]//' | sort -u; }
man_opts=$(sed -n '/^\.SH OPTIONS/,/^\.SH FILES/p' <<<"$man_text" | awk '/^\.TP/ { getline; print }')
man_said=$(sed -n '/^\.SH OPTIONS/,/^\.SH FILES/p' <<<"$man_text" | awk '/^\.TP/ { getline; getline; print }')
man_ok=1
if ! diff <(grep -E '^\s+-' <<<"$help_text" | opts) <(opts <<<"$man_opts") >"$root/man.diff"; then
  check "the manual page's options are not --help's (< --help, > the page):"; cat "$root/man.diff"; man_ok=0
fi
while IFS= read -r said; do
  grep -qF -- "$said" <<<"$help_text" || { check "the manual page says what --help does not: $said"; man_ok=0; }
done <<<"$man_said"
if [ $man_ok = 1 ]; then check "the manual page matches --help"; else fail=1; fi

# dpkg-shlibdeps finds the linked SDL2 libraries; SDL_mixer, loaded when the
# sound opens, only by its name in the build files; the font is Debian's.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 fonts-comic-neue; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || { check "Depends lacks $lib: $depends"; fail=1; }
done
if [ -e "$root/usr/share/games/build-a-house/assets/fonts" ]; then check "the package carries a font of its own"; fail=1; fi
# ... and the game finds it in a window (SDL's dummy driver).
if (cd /tmp && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    "$game" --settings "$root/s0.json" --seconds 1 --log-json "$root/font.log" >/dev/null 2>&1) &&
   ! grep -qi "font" "$root/font.log"; then
  check "a window finds the font of fonts-comic-neue"
else
  check "a window does not find its font:"; cat "$root/font.log"; fail=1
fi

play() {  # how it is started, then the command
  local how=$1; shift
  if (cd /tmp && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
      "$@" --headless --autoplay --autoplay-end stay >"$root/out.txt" 2>&1) &&
     grep -q "game time" "$root/out.txt"; then
    check "plays to the finale $how"
  else
    check "does not play $how:"; cat "$root/out.txt"; fail=1
  fi
}
play "by its full path" "$game"
play "through PATH" env PATH="$root/usr/games:/usr/bin:/bin" build-a-house
ln -s "$game" "$root/bah-link"
play "through a symlink" "$root/bah-link"

# On an X server: the window's class is the menu entry's StartupWMClass, and
# the window opens as the last start left it.
window() {  # settings file, then what xwininfo and xprop say of the window
  xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$1" --settings "$2" --seconds 3 >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 50); do
      id=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Build a House\".*/\1/p" | head -1)
      [ -n "$id" ] && break; sleep 0.1
    done
    sleep 0.5
    [ -n "$id" ] && xprop -id "$id" WM_CLASS && xwininfo -id "$id" | grep -E "Width|Height"
    wait $pid' sh "$game" "$1"
}
if command -v xvfb-run >/dev/null && command -v xprop >/dev/null; then
  class=$(sed -n 's/^StartupWMClass=//p' "$root"/usr/share/applications/com.buildahouse.kids.desktop)
  out=$(window "$root/s1.json")
  if grep -q "WM_CLASS(STRING) = \"$class\", \"$class\"" <<<"$out"; then
    check "the window's class is StartupWMClass ($class)"
  else
    check "the window's class is not StartupWMClass=$class: $out"; fail=1
  fi
  grep -q '"WindowWidth": *1280' "$root/s1.json" || { check "the window's size is not kept: $(cat "$root/s1.json")"; fail=1; }
  echo '{"WindowWidth": 900, "WindowHeight": 600, "WindowX": 40, "WindowY": 30}' >"$root/s2.json"
  out=$(window "$root/s2.json")
  if grep -q "Width: 900" <<<"$out" && grep -q "Height: 600" <<<"$out"; then
    check "the window opens at the size the last start left"
  else
    check "the window does not open at its kept size: $out"; fail=1
  fi
else
  check "no xvfb-run or xprop: the window's class and kept size are not checked"; fail=1
fi

# Without its assets it says where it looked.
mv "$root/usr/share/games" "$root/moved"
if out=$(cd /tmp && "$game" --headless --seconds 1 2>&1); then
  check "ran without its assets"; fail=1
elif ! grep -q "usr/share/games/build-a-house/assets" <<<"$out"; then
  check "the missing-assets line does not name the folders tried: $out"; fail=1
else
  check "names the folders it tried when its assets are gone"
fi
[ $fail = 0 ] && echo "package: all checks passed"
exit $fail
