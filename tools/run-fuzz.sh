#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one as CI does: its stored
# inputs, then a fixed number of mutations from a fixed seed (tools/run-fuzz-target.sh).
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh"
ls "$fuzzTop"/tests/fuzz/*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
mapfile -t targets < <(fuzzTargets)
fuzzBuildTargets "${targets[@]}"
cd "$fuzzBuild"
ctest -L fuzz --output-on-failure -j "${JOBS:-$(nproc)}"
