#!/usr/bin/env bash
# Runs the sprite scene in this runtime and in LÖVE 11 (Debian package "love") one after the
# other, headless, for N = 1,000 / 5,000 / 20,000 sprites, and prints the time ratios.
# Usage: bench/sprites/run.sh [build dir] [frames]    (build with tools/build.sh first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-${BUILD_DIR:-$top/build}}
frames=${2:-200}
command -v love >/dev/null || { echo "LÖVE is not installed (apt-get install love)"; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ZEPH_BENCH_FRAMES=$frames

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
mkdir -p "$game/Data"
cp "$here/zeph.ini" "$game/zeph.ini"
ruby "$top/tools/pack-scripts.rb" "$game/Data/Scripts.kqdata" "$here"/scripts/*.rb

seconds() { sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' | tail -1; }
for n in 1000 5000 20000; do
	ours=$(cd "$game" && ZEPH_BENCH_SPRITES=$n "$build/zeph" | tee /dev/stderr | seconds)
	theirs=$(ZEPH_BENCH_SPRITES=$n love "$here/love" 2>/dev/null | tee /dev/stderr | seconds)
	awk -v n="$n" -v a="$ours" -v b="$theirs" \
		'BEGIN { printf "sprites=%d  zeph %.3f s  love %.3f s  time ratio zeph/love %.2f\n", n, a, b, a / b }'
done
