#!/usr/bin/env bash
# Installs what is missing, builds, and runs the bundled demo game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
bash "$top/tools/build.sh"
cd "$top/examples/demo"
# The demo's scripts are kept as sources; the game reads them packed.
mkdir -p Data
ruby "$top/tools/pack-scripts.rb" Data/Scripts.kqdata scripts/*.rb
exec "${BUILD_DIR:-$top/build}/zeph" "$@"
