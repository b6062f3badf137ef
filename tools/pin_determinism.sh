#!/usr/bin/env bash
# Re-pins the pose hash table (tests/determinism/cases.txt) from a native
# build's game, after a change that is meant to change play; review the diff.
#   tools/pin_determinism.sh [BUILD_DIR]     (default build/)
set -euo pipefail
BW_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$BW_ROOT/build}"
cmake --build "$build" --target bridgeworks >/dev/null
exec python3 "$BW_ROOT/tools/pose_hashes.py" pin "$build/app/bridgeworks" "$BW_ROOT/content" \
  "$BW_ROOT/tests/determinism/cases.txt"
