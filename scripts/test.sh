#!/usr/bin/env bash
# Installs what is missing, builds the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it offscreen; then builds the fuzz targets
# with libFuzzer and runs each for a few seconds, so they keep working; then
# builds and checks the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEDITOR_SANITIZE=ON -DEDITOR_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build build-asan
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-asan --output-on-failure -j2
bash tests/fuzz/run.sh "${FUZZ_SECONDS:-10}"
bash scripts/test_package.sh
