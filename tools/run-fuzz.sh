#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
ls "$top"/tests/fuzz/*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DZEPH_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target $(cd "$top/tests/fuzz" && ls *.cpp | sed 's/\.cpp$//; s/^/fuzz_/')
cd "$build"
ctest -L fuzz --output-on-failure -j "${JOBS:-$(nproc)}"
