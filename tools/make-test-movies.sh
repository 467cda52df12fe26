#!/usr/bin/env bash
# Makes the WebM clips the movie tests play, into OUTDIR: intro.webm (VP8 with Vorbis sound,
# 160x120, 1 s), silent.webm (VP9 without sound, 63x47, 0.5 s) and broken.webm (intro.webm cut
# short). Usage: make-test-movies.sh OUTDIR
set -euo pipefail
out=$1
mkdir -p "$out"
ff() { ffmpeg -nostdin -v error -y "$@"; }
ff -f lavfi -i color=c=red:s=160x120:r=30:d=1 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 \
	-c:v libvpx -b:v 500k -c:a libvorbis "$out/intro.webm"
ff -f lavfi -i color=c=blue:s=64x48:r=30:d=0.5 -vf scale=63:47 -c:v libvpx-vp9 -an "$out/silent.webm"
size=$(stat -c %s "$out/intro.webm")
head -c $((size * 3 / 5)) "$out/intro.webm" >"$out/broken.webm"
