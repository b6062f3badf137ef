#!/usr/bin/env bash
# The browser test (./test runs it): builds the browser build, serves it on
# loopback, plays it in headless Chromium (play_in_browser.mjs) and puts its
# frame cost beside the native headless one. Screenshots and the page's
# console go to build-web/test-out/. Skips with one line when the browser
# tools cannot be had; in CI (CI=true) a skip fails the run, unless no
# package source can be reached at all.
set -euo pipefail
BW_ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
source "$BW_ROOT/tools/setup.sh"
# skip REASON [offline]
skip() {
  echo "browser test skipped: $1"
  if [ "${CI:-}" = "true" ] && [ "${2:-}" != "offline" ]; then
    echo "in CI the browser test must run: only unreachable package sources excuse a skip" >&2
    exit 1
  fi
  exit 0
}
if ! bw_ensure_packages web >/dev/null; then
  if [ "$(id -u)" -eq 0 ] && ! apt-get update -qq >/dev/null 2>&1; then
    skip "no Debian package source is reachable to install emscripten, chromium, node and npm" offline
  fi
  skip "emscripten, chromium, node or npm cannot be installed here (not root: see the apt-get line above)"
fi
chromium="$(command -v chromium || true)"
[ -n "$chromium" ] || skip "no chromium on PATH"
command -v npm >/dev/null || skip "no npm beside node"

modules="${XDG_CACHE_HOME:-$HOME/.cache}/bridgeworks/npm"
if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$modules"
  npm install --no-audit --no-fund --prefix "$modules" puppeteer-core@23 >"$modules/install.log" 2>&1 ||
    skip "puppeteer-core cannot be fetched from the npm registry (see $modules/install.log)" offline
fi

page="$("$BW_ROOT/tools/web/build.sh" "$BW_ROOT/build-web")"
# A phone's first visit loads the page, the program and the content, gzipped.
first_load=$(cat "$page"/*.gz | wc -c)
limit=$((8 * 1024 * 1024))
echo "first load: $(awk -v b="$first_load" 'BEGIN { printf "%.1f", b / 1048576 }') MB gzipped (at most 8 MB)"
if [ "$first_load" -gt "$limit" ]; then
  echo "the page's first load is $first_load bytes, more than $limit" >&2
  exit 1
fi
out="$BW_ROOT/build-web/test-out"
rm -rf "$out"
mkdir -p "$out"

# Port 0: the system picks a free one; the server prints it.
BW_SERVE_QUIET=1 python3 "$BW_ROOT/tools/web/serve.py" "$page" --port 0 >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 50); do
  url="$(sed -n 's/^Bridgeworks in the browser: //p' "$out/server.log")"
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$out/server.log" >&2; echo "the page server did not start" >&2; exit 1; }

echo "playing $url in headless Chromium (screenshots in $out)"
result="$(BW_NODE_MODULES="$modules/node_modules" node "$BW_ROOT/tests/web/play_in_browser.mjs" "$url" "$out" "$chromium" \
  "$BW_ROOT/tests/determinism/cases.txt")" || {
  echo "$result"
  echo "the browser test failed; the page's console is in $out/console.log" >&2
  exit 1
}
echo "$result"
native="$("$BW_ROOT/build/bench/bridgeworks-bench" gameplay_frame 2>/dev/null | head -1 || true)"
echo "gameplay frame: browser $(sed -n 's/.*"browser_gameplay_frame_ms":\([0-9.]*\).*/\1/p' <<<"$result") ms" \
     "(rendering included); native headless: ${native:-not measured}"
