#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# only those that are missing. Run as root (or with sudo available).
set -euo pipefail
PKGS=(g++ cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl1
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libspng-dev libpng-dev libsqlite3-dev libbullet-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  dpkg-dev file desktop-file-utils
  clang libclang-rt-14-dev python3)  # the sanitizer build, libFuzzer, the trial scripts
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
