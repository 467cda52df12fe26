#!/usr/bin/env bash
# Runs one game test: the zeph executable in a prepared game folder, headless, then checks what it
# left. Usage: run-game-test.sh ZEPH GAMEDIR [SECONDS [ARGUMENT...]]
#
# The run passes when it ends in time with the status ZEPH_EXPECT_STATUS (default 0; a game that
# cannot run or whose script crashed ends with 1), no reject*.txt of the folder occurs in its
# output, and then
#  - every expect*.txt of the folder occurs, byte for byte, in the run's output, or, without such
#    files,
#  - the scripts called `finish_test` (zeph-test-result.txt says "passed") and no script-error box
#    was shown.
set -uo pipefail
zeph=$1
game=$2
seconds=${3:-60}
expectStatus=${ZEPH_EXPECT_STATUS:-0}
shift $(($# < 3 ? $# : 3))

cd "$game" || exit 1
rm -f zeph-test-result.txt
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
log=$(timeout --kill-after=5 "$seconds" "$zeph" "$@" 2>&1)
status=$?
printf '%s\n' "$log"

fail() {
	echo "GAME TEST FAILED ($(basename "$game")): $*"
	exit 1
}

[ $status -eq 124 ] && fail "no end within ${seconds}s"
[ $status -ne "$expectStatus" ] && fail "exit status $status, expected $expectStatus"
# A leak report counts too: a game expected to end with status 1 would hide the status it sets.
case $log in *"ERROR: AddressSanitizer"* | *"ERROR: LeakSanitizer"* | *"runtime error:"* | *"[BUG]"*) fail "sanitizer or interpreter fault" ;; esac

shopt -s nullglob
for f in reject*.txt; do
	unwanted=$(cat "$f")
	case $log in *"$unwanted"*) fail "the output holds the text of $f:
$unwanted" ;; esac
done
expects=(expect*.txt)
if [ ${#expects[@]} -gt 0 ]; then
	for f in "${expects[@]}"; do
		want=$(cat "$f")
		case $log in *"$want"*) ;; *) fail "the output lacks the text of $f:
$want" ;; esac
	done
else
	case $log in *" occured."*) fail "a script raised (see the box text above)" ;; esac
	grep -q '^passed' zeph-test-result.txt 2>/dev/null || fail "the scripts did not reach finish_test"
fi
echo "game test passed: $(basename "$game")"
