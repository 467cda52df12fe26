#!/usr/bin/env bash
# Runs the sprite scene in this runtime and in LÖVE 11 (Debian package "love") one after the
# other, headless, for N = 1,000 / 5,000 / 20,000 sprites, and prints the time ratios and where
# this runtime's render thread spent its frames (script, prepare, walk, draw, present). Both sides
# end their timing with glFinish, so a frame still queued in the driver counts.
# Usage: bench/sprites/run.sh [build dir] [frames]   (BENCH_RUNS tries a side; build with
# tools/build.sh first; the target bench_sprites runs this runtime alone with the default 1,000
# sprites)
set -euo pipefail
source "$(dirname "$0")/../prepare-game.sh" 200 "$@"
phases() { grep '^phases' | tail -1; }
# Each runtime runs $BENCH_RUNS times (default 5), interleaved, and its fastest run counts: the
# machine is shared, its speed swings by a third from one second to the next, and a burst of
# other work during a run should not decide the ratio. Both sides get the same number of tries.
runs=${BENCH_RUNS:-5}
for n in 1000 5000 20000; do
	ours='' theirs='' faster=''
	for ((r = 0; r < runs; ++r)); do
		out=$(cd "$game" && ZEPH_FRAME_PHASES=1 ZEPH_BENCH_SPRITES=$n "$build/zeph" 2>/dev/null)
		t=$(seconds <<<"$out")
		if [ -z "$ours" ] || awk -v a="$t" -v b="$ours" 'BEGIN { exit !(a < b) }'; then
			ours=$t
			faster=$out
		fi
		t=$(ZEPH_BENCH_SPRITES=$n love "$here/love" 2>/dev/null | seconds)
		if [ -z "$theirs" ] || awk -v a="$t" -v b="$theirs" 'BEGIN { exit !(a < b) }'; then
			theirs=$t
		fi
	done
	awk -v n="$n" -v a="$ours" -v b="$theirs" \
		'BEGIN { printf "sprites=%d  zeph %.3f s  love %.3f s  time ratio zeph/love %.2f\n", n, a, b, a / b }'
	echo "    $(phases <<<"$faster")"
done
