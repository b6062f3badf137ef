# Sourced by ./play and ./test: makes sure the Debian packages are there.
# As root it installs what is missing; otherwise it prints the command.
bw_ensure_packages() {
  local here missing=()
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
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
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

# Configures (once) and builds a build folder: bw_build DIR [cmake options...]
bw_build() {
  local dir="$1"
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$BW_ROOT" -B "$dir" -G Ninja "$@" || return 1
  fi
  cmake --build "$dir" -- -j "$(nproc)" || return 1
}
