# Shared set-up for scripts/run and scripts/test: installs missing Debian packages and
# configures and builds the project in build/. Sourced, not run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${MOSAIKO_BUILD_DIR:-$ROOT/build}

APP_PACKAGES=(cmake g++ lld ninja-build pkg-config qt6-base-dev libdeflate-dev libfontconfig-dev fonts-ipafont-gothic xdg-utils qt6-translations-l10n)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are not installed yet; does nothing when all are there.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  # Another apt (unattended upgrades on a freshly booted machine) may hold the locks: wait for
  # them. The option covers dpkg's lock; the package lists' lock is waited for by retrying.
  local wait_for_lock=(-o DPkg::Lock::Timeout=300) tries=60
  until as_root env DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" update -qq; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    echo "apt-get update failed; trying again in 5 s (another apt may hold its lock)"
    sleep 5
  done
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds the given build folder with extra CMake arguments.
build_project() {
  local dir=$1; shift
  local generator=()
  [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$ROOT" -B "$dir" "${generator[@]}" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
