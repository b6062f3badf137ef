#!/bin/bash
# Records a play of the game in a real window on a virtual screen, driven by
# a script of xdotool steps, as a session that replays headless.
#
#   tools/record_play.sh OUT.session LEVEL STEERING tools/plays/levelN.sh
#
# Needs Xvfb and xdotool (the "recording" packages of tools/packages.txt) and a built game
# (./play builds it). The driver script runs with WID set to the game's
# window; it presses, holds and releases what a player would. While
# recording the game steps a fixed frame at a time, so it runs slower than
# real time under Xvfb: the drivers' sleeps are long for that reason.
# Turn a recording into a test by adding expect lines before its last
# (quit) line.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 OUT.session LEVEL STEERING DRIVER" >&2
  exit 2
fi
out=$1 level=$2 steering=$3 driver=$4
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/setup.sh"
bw_ensure_packages recording || exit 2
game=${BRIDGEWORKS:-$root/build/app/bridgeworks}
[ -x "$game" ] || { echo "$0: no game at $game (run ./play once, or set BRIDGEWORKS)" >&2; exit 2; }
display=:${RECORD_DISPLAY:-77}
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
cd "$root"
DISPLAY=$display "$game" --content content --scene gameplay --set level="$level" --set steering="$steering" \
  --record "$out" &
game_pid=$!
export DISPLAY=$display WID=""
for _ in $(seq 1 50); do
  WID=$(xdotool search --name Bridgeworks 2>/dev/null | head -1 || true)
  [ -n "$WID" ] && break
  sleep 0.2
done
[ -n "$WID" ] || { echo "$0: the game's window did not appear" >&2; kill $game_pid; exit 1; }
# shellcheck source=/dev/null
source "$driver"
kill -TERM $game_pid
wait $game_pid
echo "recorded $out"
