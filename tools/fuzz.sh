#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang into build-fuzz, runs
# each target's regression files, then fuzzes each for a bounded time.
#   tools/fuzz.sh [SECONDS] [TARGET...]     (default 20 s each, every target)
# A crash, a leak or a sanitizer report fails the run; libFuzzer leaves the
# input that did it as build-fuzz/crash-* (add it to tests/fuzz/regress/TARGET/).
set -euo pipefail
BW_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene prefab prefs session cli heightmap font)

if ! command -v clang++ >/dev/null || ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
  echo "fuzzing skipped: clang++ with libFuzzer (libclang-rt-14-dev) is not installed"
  exit 0
fi
out="$BW_ROOT/build-fuzz"
if [ ! -f "$out/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$BW_ROOT/tests/fuzz" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$out" -- -j "$(nproc)"

# Seeds beside each target's own: the content and sessions the game ships.
seeds_of() {
  case "$1" in
    scene) echo "$BW_ROOT/content/scenes" ;;
    prefab) echo "$BW_ROOT/content/prefabs" ;;
    session) echo "$BW_ROOT/tests/scripts" ;;
    heightmap) echo "$BW_ROOT/content/terrain" ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${targets[@]}"; do
  bin="$out/fuzz_$t"
  echo "== fuzz $t: regression files"
  mapfile -t regress < <(find "$BW_ROOT/tests/fuzz/regress/$t" -type f 2>/dev/null | sort)
  if [ ${#regress[@]} -gt 0 ]; then
    (cd "$out" && "$bin" -rss_limit_mb=2048 "${regress[@]}" >"$out/$t.regress.log" 2>&1) || {
      tail -40 "$out/$t.regress.log"
      echo "fuzz $t: a regression file fails"
      exit 1
    }
  fi
  echo "== fuzz $t: ${seconds} s"
  corpus="$out/corpus/$t"
  mkdir -p "$corpus"
  # Only seed folders that exist: git keeps no empty folder, and the fuzzer stops at a missing one.
  dirs=("$corpus")
  for d in "$BW_ROOT/tests/fuzz/seeds/$t" $(seeds_of "$t"); do
    [ -d "$d" ] && dirs+=("$d")
  done
  (cd "$out" && "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
      -print_final_stats=0 "${dirs[@]}" >"$out/$t.log" 2>&1) || {
    tail -40 "$out/$t.log"
    echo "fuzz $t: crashed (input left in $out)"
    exit 1
  }
done
echo "fuzzing passed"
