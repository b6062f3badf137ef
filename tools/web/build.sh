#!/usr/bin/env bash
# Builds the browser build into build-web/ and puts the page together in
# build-web/page/ (the page, the game's program and its packed content, each
# also gzipped for the server). Prints the page folder.
#   tools/web/build.sh [BUILD_DIR]
set -euo pipefail
BW_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
dir="${1:-$BW_ROOT/build-web}"
# Emscripten's tools look for Debian's acorn here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

prefix="$("$BW_ROOT/tools/web/deps.sh")"
werror=ON
[ "${BW_WEB_WERROR:-}" = "OFF" ] && werror=OFF
if [ ! -f "$dir/build.ninja" ]; then
  echo "Configuring $dir ..." >&2
  mkdir -p "$dir"
  emcmake cmake -S "$BW_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBW_TESTS=OFF \
    -DBW_WERROR=$werror -DBW_WEB_PREFIX="$prefix" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log" >&2
    echo "Configuring $dir failed (the output above is in $dir/configure.log)" >&2
    exit 1
  }
fi
cmake --build "$dir" --target bridgeworks -- -j "${BW_JOBS:-$(nproc)}" >&2

page="$dir/page"
mkdir -p "$page"
cp "$BW_ROOT/tools/web/page/index.html" "$BW_ROOT/tools/web/page/page.js" "$page/"
for f in bridgeworks.js bridgeworks.wasm bridgeworks.data; do
  cp "$dir/app/$f" "$page/$f"
done
# The server sends these gzipped to browsers that take it: what a phone loads.
for f in "$page"/*.html "$page"/*.js "$page"/*.wasm "$page"/*.data; do
  gzip -9 -n -k -f "$f"
done
echo "$page"
