#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go to cmake, so
# `run-tests.sh -DZEPH_SANITIZE=ON` (with BUILD_DIR set to another folder) runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
bash "$top/tools/build.sh" "$@"
cd "${BUILD_DIR:-$top/build}"
ctest --output-on-failure -j "${JOBS:-$(nproc)}"
