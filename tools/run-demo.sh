#!/usr/bin/env bash
# Installs what is missing, builds, packs the demo's scripts and runs the bundled demo game.
# Extra arguments go to the game ("test", "debug", "btest").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
bash "$top/tools/build.sh"
cd "$top/examples/demo"
# The demo's scripts are kept as sources; the game reads them packed.
mkdir -p Data
ruby "$top/tools/pack-scripts.rb" Data/Scripts.kqdata scripts/*.rb
# The demo's music and sound effect, made here rather than kept in the repository.
bash "$top/tools/make-sounds.sh" .
# The demo draws text: the game's fallback font comes from the system's DejaVu package.
mkdir -p Fonts
cp -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf Fonts/Default.ttf
# Without a display the window still opens, off screen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
	echo "No display found: running off screen (SDL_VIDEODRIVER=offscreen); stop it with Ctrl+C."
	export SDL_VIDEODRIVER=offscreen
fi
exec "${BUILD_DIR:-$top/build}/zeph" "$@"
