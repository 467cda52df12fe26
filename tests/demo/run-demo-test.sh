#!/usr/bin/env bash
# The bundled demo, all its scripts together, plays a number of frames and ends cleanly, in a copy
# of it laid out as tools/run-demo.sh does. Usage: run-demo-test.sh ZEPH WORKDIR
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
zeph=$1
work=$2
. "$top/tests/demo/fresh-copy.sh"
log=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ZEPH_DEMO_FRAMES=120 \
	timeout --kill-after=5 60 "$zeph" 2>&1)
status=$?
printf '%s\n' "$log"
fail() {
	echo "DEMO TEST FAILED: $*"
	exit 1
}
[ $status -eq 0 ] || fail "exit status $status"
case $log in *" occured."*) fail "a script error box was shown" ;; esac
case $log in *"Demo: the scripts run"*) ;; *) fail "the demo scene did not start" ;; esac
[ -s demo.png ] || fail "no demo.png of the last frame"
echo "demo ran through"
