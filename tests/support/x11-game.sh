# Sourced by the tests that play a game with real key presses on an X server (run under xvfb-run),
# in the game folder, with $zeph and $log set: starts the game with its output in $log, and offers
# waiting for log lines and giving up with the log shown. $what names the test in its failure line.

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$zeph" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

fail() {
	cat "$log"
	echo "$what FAILED: $*"
	exit 1
}

count() { grep -c -F -- "$1" "$log"; }

# Waits until the log holds TEXT at least N times (default 1).
wait_for() {
	local text=$1 n=${2:-1} deadline=$((SECONDS + 60))
	until [ "$(count "$text")" -ge "$n" ]; do
		kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for '$text' ($n)"
		[ $SECONDS -lt $deadline ] || fail "no '$text' ($n) within 60 s"
		sleep 0.05
	done
}

# The game window named TITLE gets the keyboard (there is no window manager to give it).
focus_window() {
	local win
	win=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | tail -n 1)
	[ -n "$win" ] || fail "no game window"
	xdotool windowfocus --sync "$win"
}
