#!/usr/bin/env bash
# Builds the Debian package with CPack: build/keycube_VERSION_ARCH.deb.
# Install it with: sudo apt install ./build/keycube_*.deb
# Its Depends come from dpkg-shlibdeps (the libraries the program links) plus
# the packages it loads at run time by name (Mesa's EGL and software
# renderer, a font with Chinese).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target keycube desktop_files
rm -f build/keycube_*.deb
(cd build && cpack -G DEB)
ls -1 build/keycube_*.deb
