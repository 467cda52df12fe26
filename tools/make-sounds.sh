#!/usr/bin/env bash
# Makes the small sound set the demo and the audio game tests play, under DIR/Audio:
#   BGM/theme.ogg   four notes of two seconds; loop tags repeat the last three
#   BGS/rain.wav    one second of soft noise (8-bit)
#   ME/fanfare.wav  half a second of a bright chord (8-bit stereo)
#   SE/blip.wav     a tenth of a second of a click
# Usage: make-sounds.sh DIR   (needs sox and oggenc)
set -euo pipefail
dir=${1:?usage: make-sounds.sh DIR}
mkdir -p "$dir/Audio/BGM" "$dir/Audio/BGS" "$dir/Audio/ME" "$dir/Audio/SE"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

notes=()
for hz in 392 440 494 523; do
	sox -q -n -r 22050 -c 1 -b 16 "$tmp/$hz.wav" synth 0.5 sine "$hz" fade 0.01 0.5 0.05 vol 0.4
	notes+=("$tmp/$hz.wav")
done
sox -q "${notes[@]}" "$tmp/theme.wav"
oggenc -Q -q 0 -c LOOPSTART=11025 -c LOOPLENGTH=33075 -o "$dir/Audio/BGM/theme.ogg" "$tmp/theme.wav"
sox -q -n -r 8000 -c 1 -b 8 "$dir/Audio/BGS/rain.wav" synth 1 pinknoise vol 0.2
sox -q -n -r 8000 -c 2 -b 8 "$dir/Audio/ME/fanfare.wav" synth 0.5 sine 523 sine 659 vol 0.4
sox -q -n -r 11025 -c 1 -b 16 "$dir/Audio/SE/blip.wav" synth 0.1 square 880 fade 0 0.1 0.05 vol 0.3
