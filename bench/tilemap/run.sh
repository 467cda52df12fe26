#!/usr/bin/env bash
# Runs the tilemap scene in this runtime and in LÖVE 11 (Debian package "love"), headless,
# interleaved three times, and prints the time ratio of each side's fastest run: the machine is
# shared, and a burst of other work during one run should not decide the ratio.
# Usage: bench/tilemap/run.sh [build dir] [frames]    (build with tools/build.sh first; the
# target bench_tilemap runs this runtime alone)
set -euo pipefail
source "$(dirname "$0")/../prepare-game.sh" 600 "$@"
best() { sort -n | head -1; }
ours=$(for i in 1 2 3; do (cd "$game" && "$build/zeph" 2>/dev/null | seconds); love "$here/love" 2>/dev/null | seconds >&3; done 3>"$game/love.txt" | best)
theirs=$(best <"$game/love.txt")
awk -v f="$frames" -v a="$ours" -v b="$theirs" \
	'BEGIN { printf "tilemap frames=%d  zeph %.3f s  love %.3f s  time ratio zeph/love %.2f\n", f, a, b, a / b }'
