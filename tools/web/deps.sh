#!/usr/bin/env bash
# Builds SDL2 and Bullet with emscripten from Debian's source packages, once,
# into a prefix outside the clone (keyed by their versions), and prints the
# prefix. Later runs (and clean clones in CI) reuse it.
#   tools/web/deps.sh            prints the prefix, building it if needed
set -euo pipefail

cache="${BW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bridgeworks}"
# The source packages need a deb-src entry beside the machine's Debian list;
# as root it is added (the machine's own mirrors and suites) when missing,
# from whichever form the list has: deb822 (debian.sources) or one-line
# (sources.list, what debootstrap writes).
source_version() { { apt-cache showsrc "$1" 2>/dev/null || true; } | sed -n 's/^Version: //p' | head -1; }
add_source_entries() {
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ] && grep -q '^Types: deb$' "$deb822"; then
    echo "Adding Debian's source packages to apt (/etc/apt/sources.list.d/debian-src.sources) ..." >&2
    sed 's/^Types: deb$/Types: deb-src/' "$deb822" >/etc/apt/sources.list.d/debian-src.sources
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    echo "Adding Debian's source packages to apt (/etc/apt/sources.list.d/debian-src.list) ..." >&2
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
  else
    return 0
  fi
  apt-get update -qq >&2 || true
}
if [ -z "$(source_version libsdl2)" ] && [ "$(id -u)" -eq 0 ]; then
  add_source_entries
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
mkdir -p "$cache/web-src"
# Two clones may build at once: one builds while the other waits, and each
# build has its own work folder, so neither sees the other's half-made files.
exec 9>"$cache/web-build.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
work="$(mktemp -d "$cache/web-work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
staging="$prefix.partial"
rm -rf "$staging" "$prefix"
log="$cache/web-build.log"
: >"$log"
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
  DESTDIR="$staging" cmake --install "$work/sdl-build" >>"$log" 2>&1
}

build_bullet() {
  unpack bullet "$bullet_version" "$work/bullet"
  emcmake cmake -S "$work/bullet" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >>"$log" 2>&1
  cmake --build "$work/bullet-build" -- -j "$jobs" >>"$log" 2>&1
  DESTDIR="$staging" cmake --install "$work/bullet-build" >>"$log" 2>&1
}

if ! build_sdl || ! build_bullet; then
  tail -30 "$log" >&2
  echo "Building the browser libraries failed (the whole log is $log)" >&2
  rm -rf "$staging"
  exit 1
fi
# Installed under a staging root first, then moved into place whole: a
# build cut off half way leaves no prefix that looks usable.
mv "$staging$prefix" "$prefix"
rm -rf "$staging"
touch "$prefix/.complete"
echo "$prefix"
