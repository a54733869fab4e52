#!/usr/bin/env bash
# The Linux package as a user gets it: builds the .deb from the release
# build, unpacks it into a temporary folder (nothing is installed), checks
# the menu entry and the metainfo with their validators, and plays the
# autoplay to the finale from the unpacked copy, started from another
# working directory, through PATH and through a symlink.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; echo "package: cpack failed"; exit 1; }
deb=$(ls "$build"/build-a-house_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail=0
check() { echo "package: $1"; }

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
for size in 48 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/com.buildahouse.kids.png" ] || { check "no ${size}px icon"; fail=1; }
done
# dpkg-shlibdeps finds the linked SDL2 libraries; SDL_mixer, loaded when the
# sound opens, only by its name in the build files.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || { check "Depends lacks $lib: $depends"; fail=1; }
done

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
play "by its full path" "$root/usr/games/build-a-house"
play "through PATH" env PATH="$root/usr/games:/usr/bin:/bin" build-a-house
ln -s "$root/usr/games/build-a-house" "$root/bah-link"
play "through a symlink" "$root/bah-link"

# Without its assets it says where it looked.
mv "$root/usr/share/games" "$root/moved"
if out=$(cd /tmp && "$root/usr/games/build-a-house" --headless --seconds 1 2>&1); then
  check "ran without its assets"; fail=1
elif ! grep -q "usr/share/games/build-a-house/assets" <<<"$out"; then
  check "the missing-assets line does not name the folders tried: $out"; fail=1
else
  check "names the folders it tried when its assets are gone"
fi
[ $fail = 0 ] && echo "package: all checks passed"
exit $fail
