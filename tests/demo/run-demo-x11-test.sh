#!/usr/bin/env bash
# The bundled demo played with real key presses on an X server (run under xvfb-run): taps of 100 ms
# sent through XTest (xdotool) move the title menu's cursor one entry a tap; every title entry does
# what it says (New Game walks on the map and saves, Continue refuses a damaged save and loads a
# good one, Options changes the music volume); F12 starts the game again without a warning; Quit
# ends it with status 0.
# The demo logs each state change ("Demo: title cursor 1 (Continue)"); the test waits for them.
# Usage: run-demo-x11-test.sh ZEPH WORKDIR
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
zeph=$1
work=$2
. "$top/tests/demo/fresh-copy.sh"
log=$work/run.log
# A damaged save: Continue is offered, refuses it, and the game goes on.
printf 'not a save' >Save01.zdat

what="DEMO X11 TEST"
. "$top/tests/support/x11-game.sh"

focus() { focus_window Demo; }

# One tap: pressed for 100 ms, then a pause as long, as a player's quick tap.
tap() {
	xdotool keydown "$1"
	sleep 0.1
	xdotool keyup "$1"
	sleep 0.1
}

# TEXT must appear (N times) after the tap of KEY.
tap_for() {
	tap "$1"
	wait_for "$2" "${3:-1}"
}

wait_for 'Demo: scene title'
focus

# One entry a tap, and nothing more once the taps are over.
tap_for Down 'title cursor 1 (Continue)'
tap_for Down 'title cursor 2 (Options)'
tap_for Down 'title cursor 3 (Quit)'
tap_for Down 'title cursor 0 (New Game)'
sleep 0.5
[ "$(count 'title cursor')" -eq 4 ] || fail "four taps did not move the cursor four times"

tap_for Down 'title cursor 1 (Continue)' 2
tap_for Return 'the save cannot be read'
[ "$(count 'Demo: scene')" -eq 1 ] || fail "a damaged save left the title"
tap_for Up 'title cursor 0 (New Game)' 2
tap_for Up 'title cursor 3 (Quit)'
tap_for Up 'title cursor 2 (Options)'
tap_for Return 'Demo: scene options'
tap_for Right 'options music volume 80'
tap_for Escape 'Demo: scene title' 2

# A new game: walk a step, save from the menu, back to the title.
tap_for Return 'Demo: scene map: player at 3,4'
tap_for Right 'Demo: player at 4,4'
tap_for Escape 'map menu open'
tap_for Return 'saved to Save01.zdat: player at 4,4'
[ -s Save01.zdat ] || fail "no save file"
tap_for Escape 'map menu open' 2
tap_for Down 'map menu cursor 1 (To Title)'
tap_for Return 'Demo: scene title' 3

# Continue goes on from the save.
tap_for Down 'title cursor 1 (Continue)' 3
tap_for Return 'loaded Save01.zdat: player at 4,4'
wait_for 'Demo: scene map: player at 4,4'

# F12: the game starts again from its intro, without a warning.
tap_for F12 'Demo: scene title' 4
focus
case $(cat "$log") in *warning*) fail "a warning in the log" ;; esac
[ "$(count 'Demo: the scripts run')" -eq 1 ] || fail "the reset ran the definitions again"

# Quit ends the process with status 0.
tap_for Up 'title cursor 3 (Quit)' 3
tap Return
for _ in $(seq 1 200); do
	kill -0 "$pid" 2>/dev/null || break
	sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "Quit did not end the game within 10 s"
wait "$pid"
status=$?
trap - EXIT
[ $status -eq 0 ] || fail "exit status $status after Quit"
case $(cat "$log") in *" occured."*) fail "a script error box was shown" ;; esac
[ "$(count 'Demo: quit')" -eq 1 ] || fail "the game did not end through Quit"
cat "$log"
echo "demo menu driven by X key events"
