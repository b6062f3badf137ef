#!/usr/bin/env bash
# Builds SDL2 and Bullet with emscripten from Debian's source packages, once,
# into a prefix outside the clone (keyed by their versions), and prints the
# prefix. Later runs (and clean clones in CI) reuse it.
#   tools/web/deps.sh            prints the prefix, building it if needed
set -euo pipefail

cache="${BW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bridgeworks}"
# The source packages need a deb-src entry beside the machine's Debian list;
# as root it is added (the machine's own mirror and suites) when missing.
source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -1; }
if [ -z "$(source_version libsdl2)" ] && [ "$(id -u)" -eq 0 ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  echo "Adding Debian's source packages to apt (/etc/apt/sources.list.d/debian-src.sources) ..." >&2
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    >/etc/apt/sources.list.d/debian-src.sources
  apt-get update -qq >&2
fi
sdl_version="$(source_version libsdl2)"
bullet_version="$(source_version bullet)"
if [ -z "$sdl_version" ] || [ -z "$bullet_version" ]; then
  echo "No Debian source packages for libsdl2 and bullet: add a deb-src line to" \
       "/etc/apt/sources.list.d/ and run apt-get update" >&2
  exit 1
fi
emcc_version="$(emcc -dumpversion)"
prefix="$cache/web-emcc$emcc_version-sdl$sdl_version-bullet$bullet_version"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs="${BW_JOBS:-3}"
work="$cache/web-work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$cache/web-src"
log="$work/build.log"
echo "Building SDL2 $sdl_version and Bullet $bullet_version with emscripten into $prefix" \
     "(once; the log is $log) ..." >&2

# Sources and the Debian patches, from the source packages.
unpack() {
  local src="$1" version="$2" dest="$3"
  (cd "$cache/web-src" && ls "${src}_${version}.dsc" >/dev/null 2>&1 ||
     apt-get source --download-only "$src=$version") >>"$log" 2>&1
  dpkg-source -x --no-check "$cache/web-src/${src}_${version}.dsc" "$dest" >>"$log" 2>&1
}

build_sdl() {
  unpack libsdl2 "$sdl_version" "$work/sdl"
  emcmake cmake -S "$work/sdl" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >>"$log" 2>&1
  cmake --build "$work/sdl-build" -- -j "$jobs" >>"$log" 2>&1
  cmake --install "$work/sdl-build" >>"$log" 2>&1
}

build_bullet() {
  unpack bullet "$bullet_version" "$work/bullet"
  emcmake cmake -S "$work/bullet" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >>"$log" 2>&1
  cmake --build "$work/bullet-build" -- -j "$jobs" >>"$log" 2>&1
  cmake --install "$work/bullet-build" >>"$log" 2>&1
}

if ! build_sdl || ! build_bullet; then
  tail -30 "$log" >&2
  echo "Building the browser libraries failed (the whole log is $log)" >&2
  exit 1
fi
touch "$prefix/.complete"
rm -rf "$work/sdl" "$work/bullet" "$work/sdl-build" "$work/bullet-build"
echo "$prefix"
