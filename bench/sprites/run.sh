#!/usr/bin/env bash
# Runs the sprite scene in this runtime and in LÖVE 11 (Debian package "love") one after the
# other, headless, for N = 1,000 / 5,000 / 20,000 sprites, and prints the time ratios and where
# this runtime's render thread spent its frames (script, prepare, walk, draw, present). Both sides
# end their timing with glFinish, so a frame still queued in the driver counts.
# Usage: bench/sprites/run.sh [build dir] [frames]    (build with tools/build.sh first; the
# target bench_sprites runs this runtime alone with the default 1,000 sprites)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-${BUILD_DIR:-$top/build}}" && pwd)
frames=${2:-200}
command -v love >/dev/null || { echo "LÖVE is not installed (apt-get install love)"; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ZEPH_BENCH_FRAMES=$frames

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
mkdir -p "$game/Data"
cp "$here/zeph.ini" "$game/zeph.ini"
ruby "$top/tools/pack-scripts.rb" "$game/Data/Scripts.kqdata" "$here"/scripts/*.rb

seconds() { sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' | tail -1; }
phases() { grep '^phases' | tail -1; }
# Each runtime runs twice, interleaved, and its faster run counts: the machine is shared, and a
# burst of other work during one run should not decide the ratio.
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
for n in 1000 5000 20000; do
	out1=$(cd "$game" && ZEPH_FRAME_PHASES=1 ZEPH_BENCH_SPRITES=$n "$build/zeph" 2>/dev/null)
	theirs1=$(ZEPH_BENCH_SPRITES=$n love "$here/love" 2>/dev/null | seconds)
	out2=$(cd "$game" && ZEPH_FRAME_PHASES=1 ZEPH_BENCH_SPRITES=$n "$build/zeph" 2>/dev/null)
	theirs2=$(ZEPH_BENCH_SPRITES=$n love "$here/love" 2>/dev/null | seconds)
	ours1=$(seconds <<<"$out1")
	ours2=$(seconds <<<"$out2")
	ours=$(best "$ours1" "$ours2")
	if [ "$ours" = "$ours1" ]; then faster=$out1; else faster=$out2; fi
	theirs=$(best "$theirs1" "$theirs2")
	awk -v n="$n" -v a="$ours" -v b="$theirs" \
		'BEGIN { printf "sprites=%d  zeph %.3f s  love %.3f s  time ratio zeph/love %.2f\n", n, a, b, a / b }'
	echo "    $(phases <<<"$faster")"
done
