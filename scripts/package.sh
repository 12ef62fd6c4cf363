#!/usr/bin/env bash
# Builds the Debian package: build-deb/gtfs-jp-editor_<version>_<arch>.deb.
# Install it with: apt install ./build-deb/gtfs-jp-editor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DEDITOR_TESTS=OFF -DEDITOR_BENCH=OFF >/dev/null
cmake --build build-deb --target gtfs-jp-editor
rm -f build-deb/*.deb
(cd build-deb && cpack -G DEB >/dev/null)
ls build-deb/*.deb
