#!/usr/bin/env bash
# Installs what is missing, builds, and runs the bundled demo game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
bash "$top/tools/build.sh"
cd "$top/examples/demo"
exec "${BUILD_DIR:-$top/build}/zeph" "$@"
