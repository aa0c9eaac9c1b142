# Sourced by the build scripts: makes sure the packages the build needs are installed.
# As root it installs what is missing through apt; otherwise it prints the exact command
# and stops.

vorkel_missing_packages() {
  local wanted=("$@") missing=()
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

vorkel_ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "note: not a Debian-based system; make sure these are installed: $*" >&2
    return 0
  fi
  local missing
  missing=$(vorkel_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
        echo "error: could not install: $missing" >&2
        return 1
      }
  else
    echo "These packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    return 1
  fi
}

# The generator CMake should use: Ninja when it is there, Make otherwise.
vorkel_generator() {
  if command -v ninja >/dev/null 2>&1; then echo "Ninja"; else echo "Unix Makefiles"; fi
}

# For packages the build can do without (the fuzzing compiler): as root installs what is
# missing; answers 1, with a note, when they are missing and cannot be installed, so the
# caller skips what needs them. On other systems answers 0 and leaves the check to the caller.
vorkel_offer_packages() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local missing
  missing=$(vorkel_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    if DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null; then
      return 0
    fi
    echo "note: could not install: $missing" >&2
  else
    echo "note: not installed: $missing (sudo apt-get install -y $missing)" >&2
  fi
  return 1
}
