#!/usr/bin/env bash
# Runs the tilemap scene in this runtime and in LÖVE 11 (Debian package "love"), headless,
# interleaved three times, and prints the time ratio of each side's fastest run: the machine is
# shared, and a burst of other work during one run should not decide the ratio.
# Usage: bench/tilemap/run.sh [build dir] [frames]    (build with tools/build.sh first; the
# target bench_tilemap runs this runtime alone)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-${BUILD_DIR:-$top/build}}" && pwd)
frames=${2:-600}
command -v love >/dev/null || { echo "LÖVE is not installed (apt-get install love)"; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ZEPH_BENCH_FRAMES=$frames

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
mkdir -p "$game/Data"
cp "$here/zeph.ini" "$game/zeph.ini"
ruby "$top/tools/pack-scripts.rb" "$game/Data/Scripts.kqdata" "$here"/scripts/*.rb

seconds() { sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' | tail -1; }
best() { sort -n | head -1; }
ours=$(for i in 1 2 3; do (cd "$game" && "$build/zeph" 2>/dev/null | seconds); love "$here/love" 2>/dev/null | seconds >&3; done 3>"$game/love.txt" | best)
theirs=$(best <"$game/love.txt")
awk -v f="$frames" -v a="$ours" -v b="$theirs" \
	'BEGIN { printf "tilemap frames=%d  zeph %.3f s  love %.3f s  time ratio zeph/love %.2f\n", f, a, b, a / b }'
