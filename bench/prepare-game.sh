# Sourced by the benchmarks that run against LÖVE (bench/NAME/run.sh [build dir] [frames]): sets
# `here`, `top`, `build` and `frames` (the default given first), checks that LÖVE is there,
# exports the headless drivers and ZEPH_BENCH_FRAMES, packs the scene's scripts into a temporary
# game folder `game` (removed on exit), and defines `seconds`, which reads a report line's time.
# Usage: source "$(dirname "$0")/../prepare-game.sh" DEFAULT_FRAMES "$@"
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
default_frames=$1
shift
build=$(cd "${1:-${BUILD_DIR:-$top/build}}" && pwd)
frames=${2:-$default_frames}
command -v love >/dev/null || { echo "LÖVE is not installed (apt-get install love)"; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ZEPH_BENCH_FRAMES=$frames

game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
mkdir -p "$game/Data"
cp "$here/zeph.ini" "$game/zeph.ini"
ruby "$top/tools/pack-scripts.rb" "$game/Data/Scripts.kqdata" "$here"/scripts/*.rb

seconds() { sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' | tail -1; }
