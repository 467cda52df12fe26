#!/usr/bin/env bash
# Lays out what the demo game needs beside its scripts in DIR (a copy of examples/demo, or the
# folder itself): the packed script collection, the intro movie (when ffmpeg is there), the music
# and sound effect, and the fallback font from the system's DejaVu package.
# Usage: prepare-demo.sh DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "${1:?usage: prepare-demo.sh DIR}"
# The demo's scripts are kept as sources; the game reads them packed.
mkdir -p Data
ruby "$top/tools/pack-scripts.rb" Data/Scripts.kqdata scripts/*.rb
# The intro movie, made once when ffmpeg is there.
if [ ! -f Movies/intro.webm ] && command -v ffmpeg >/dev/null; then
	mkdir -p Movies
	ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=320x240:r=30:d=2 -f lavfi -i sine=frequency=330:duration=2 \
		-c:v libvpx-vp9 -b:v 400k -c:a libvorbis Movies/intro.webm || rm -f Movies/intro.webm
fi
# The demo's music and sound effect, made here rather than kept in the repository.
bash "$top/tools/make-sounds.sh" .
mkdir -p Fonts
cp -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf Fonts/Default.ttf
