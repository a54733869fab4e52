#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play.
# Sourced by ./play and ./test; installs only what is missing.
set -euo pipefail

BAH_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev
  fonts-comic-neue
  # The release build takes Debian's hardening flags from dpkg-buildflags,
  # and its package (cpack) reads the libraries' packages with dpkg-shlibdeps.
  dpkg-dev binutils file
)
# The benchmarks (built where BAH_BENCH is on, as in the release preset):
# Google Benchmark, tweeny as the tween benchmark's peer, and hyperfine for
# bench/whole.sh's whole-process timings; valgrind for the tween step counts.
BAH_BENCH_PACKAGES=(libbenchmark-dev libtweeny-dev hyperfine valgrind)
BAH_PACKAGES+=("${BAH_BENCH_PACKAGES[@]}")
# The web page: its build (tools/web/build.sh) and its browser test (tests/web/run.sh).
BAH_WEB_BUILD_PACKAGES=(cmake ninja-build nlohmann-json3-dev emscripten node-acorn)
BAH_WEB_TEST_PACKAGES=(chromium)  # and node with npm: see tests/web/run.sh
# The sound check (ctest sound_levels) and tools/gen_sounds.py: ffmpeg's meter and encoders.
BAH_SOUND_PACKAGES=(ffmpeg)
# The Linux package's check (tests/package/run.sh): its build needs only
# BAH_PACKAGES; the validators, lintian, and an X server for the window's class.
BAH_PACKAGE_PACKAGES=(dpkg-dev desktop-file-utils appstream lintian xvfb xauth x11-utils)
# The lint step of ./test: tools/lint/format.sh and tools/lint/tidy.sh.
BAH_LINT_PACKAGES=(clang-format clang-tidy python3)

bah_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
