# Sourced by ./play, ./test and the tools: makes sure the Debian packages of
# tools/packages.txt are there (the untagged ones, and those tagged with one
# of the arguments: bw_ensure_packages recording); a third word
# command=NAME skips the package where that command is already there.
# As root it installs what is missing; otherwise it prints the command.
bw_ensure_packages() {
  local here line pkg tag extra missing=()
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  while read -r line; do
    line="${line%%#*}"
    read -r pkg tag extra _ <<<"$line"
    [ -n "$pkg" ] || continue
    [ "$tag" = "-" ] && tag=""
    if [ -n "$tag" ] && [[ " $* " != *" $tag "* ]]; then continue; fi
    # "command=NAME": a command that another package may already provide.
    if [[ "$extra" == command=* ]] && command -v "${extra#command=}" >/dev/null 2>&1; then continue; fi
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$here/packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" || {
      echo "apt-get failed; install these yourself: ${missing[*]}" >&2
      return 1
    }
  else
    local sudo=""
    command -v sudo >/dev/null 2>&1 && sudo="sudo "
    echo "Missing Debian packages. Install them (as root) with:" >&2
    echo "  ${sudo}apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

# Configures (once) and builds a build folder:
#   bw_build DIR [--target NAME] [cmake options...]
# With --target only that target (and what it needs) is built.
bw_build() {
  local dir="$1" target=()
  shift
  if [ "${1:-}" = "--target" ]; then
    target=(--target "$2")
    shift 2
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    echo "Configuring $dir ..."
    local log="$dir/configure.log"
    mkdir -p "$dir"
    cmake -S "$BW_ROOT" -B "$dir" -G Ninja "$@" >"$log" 2>&1 || {
      cat "$log" >&2
      echo "Configuring failed (the output above is in $log)" >&2
      return 1
    }
  fi
  cmake --build "$dir" "${target[@]}" -- -j "$(nproc)" || return 1
}
