# Sourced by the scripts: installs missing Debian packages with apt-get.
# install_missing "command-or-file:package" ...
install_missing() {
  local need=() item check pkg
  for item in "$@"; do
    check=${item%%:*}
    pkg=${item#*:}
    if [[ $check == /* ]]; then
      [ -e "$check" ] || need+=("$pkg")
    else
      command -v "$check" >/dev/null 2>&1 || need+=("$pkg")
    fi
  done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "installing: ${need[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if [ -z "${ZEBO_APT_UPDATED:-}" ]; then
    $sudo apt-get update
    export ZEBO_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"
}

# The build that scripts/run and scripts/check share in build/: both
# configure it with these options, so neither undoes the other's cache.
MAIN_BUILD_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEBO_TESTS=ON)

# configure_build DIR [cmake args...]: Ninja when it is there, else make.
configure_build() {
  local dir=$1; shift
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "$@" >/dev/null
  elif command -v ninja >/dev/null 2>&1; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  else
    cmake -S . -B "$dir" "$@" >/dev/null
  fi
}
