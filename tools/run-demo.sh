#!/usr/bin/env bash
# Installs what is missing, builds, packs the demo's scripts and runs the bundled demo game.
# Extra arguments go to the game ("test", "debug", "btest"). With --archive first, the demo runs
# as a shipped game: everything but its ini packed into the archive of its API version, in a
# folder of its own under the build folder. The fallback font stays loose: the runtime reads
# Fonts/Default.ttf from the disk, never from the game's file system.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
archive=
if [ "${1:-}" = "--archive" ]; then
	archive=1
	shift
fi
bash "$top/tools/install-deps.sh"
bash "$top/tools/build.sh"
cd "$top/examples/demo"
bash "$top/tools/prepare-demo.sh" .
# Without a display the window still opens, off screen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
	echo "No display found: running off screen (SDL_VIDEODRIVER=offscreen); stop it with Ctrl+C."
	export SDL_VIDEODRIVER=offscreen
fi
build=${BUILD_DIR:-$top/build}
if [ -n "$archive" ]; then
	version=$(sed -n 's/^ZEPHVersion=\([0-9]\).*/\1/p' zeph.ini | head -n 1)
	case ${version:-1} in 1) ext=zephad ;; 2) ext=zeph2a ;; *) ext=zeph3a ;; esac
	shipped=$build/demo-archive
	rm -rf "$shipped" "$shipped-content"
	mkdir -p "$shipped" "$shipped-content"
	for f in *; do
		case $f in scripts) ;; zeph.ini | Fonts) cp -r "$f" "$shipped/" ;; *) cp -r "$f" "$shipped-content/" ;; esac
	done
	"$build/zeph-archive" "$ext" "$shipped-content" "$shipped/zeph.$ext"
	rm -rf "$shipped-content"
	cd "$shipped"
	echo "Running the demo from $shipped/zeph.$ext"
fi
exec "$build/zeph" "$@"
