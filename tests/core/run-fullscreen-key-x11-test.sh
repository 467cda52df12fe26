#!/usr/bin/env bash
# Alt+Return on a real X server (run under xvfb-run), pressed through XTest (xdotool): it toggles
# full screen and its Return never reaches the game, not even held for half a second with key
# repeat; Return alone, keypad Enter and Alt alone still do.
# The game logs every change of its C and ALT buttons and of full screen; the test waits for them.
# Usage: run-fullscreen-key-x11-test.sh ZEPH WORKDIR
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
zeph=$1
work=$2
rm -rf "$work"
mkdir -p "$work/Data"
cd "$work" || exit 1
printf '[Game]\nTitle=Keys\nZEPHVersion=3\nDisableAudio=1\n' >zeph.ini
cat >main.rb <<'EOF'
$stdout.sync = true
state = {}
watch = lambda do |name, now|
  next if state[name] == now
  state[name] = now
  puts "keys: #{name} #{now}"
end
loop do
  Graphics.update
  Input.update
  watch.call('C', Input.press?(Input::C))
  watch.call('ALT', Input.press?(Input::ALT))
  watch.call('fullscreen', Graphics.fullscreen)
end
EOF
ruby "$top/tools/pack-scripts.rb" Data/Scripts.kqdata main.rb || exit 1
log=$work/run.log

what="FULLSCREEN KEY X11 TEST"
. "$top/tests/support/x11-game.sh"

wait_for 'keys: fullscreen false'
focus_window Keys

# KEY held for SECONDS with the Alt key held around it (when WITH_ALT is "alt").
press() {
	local key=$1 seconds=$2 with_alt=$3
	[ "$with_alt" = alt ] && xdotool keydown Alt_L && sleep 0.1
	xdotool keydown "$key"
	sleep "$seconds"
	xdotool keyup "$key"
	[ "$with_alt" = alt ] && sleep 0.1 && xdotool keyup Alt_L
	sleep 0.3
}

# Alt+Return, quickly and held long enough for key repeat: full screen on and off, C never pressed.
press Return 0.1 alt
wait_for 'keys: fullscreen true'
press Return 0.6 alt
wait_for 'keys: fullscreen false' 2
sleep 0.5
[ "$(count 'keys: C true')" -eq 0 ] || fail "the Return of Alt+Return reached the game"
[ "$(count 'keys: ALT true')" -eq 2 ] || fail "the Alt of Alt+Return did not reach the game"

# Return alone and keypad Enter confirm; Alt alone is the game's ALT.
press Return 0.1 no
wait_for 'keys: C true' 1
wait_for 'keys: C false' 2
press KP_Enter 0.1 no
wait_for 'keys: C true' 2
wait_for 'keys: C false' 3
press Alt_L 0.1 no
wait_for 'keys: ALT true' 3
[ "$(count 'keys: fullscreen true')" -eq 1 ] || fail "full screen toggled without Alt+Return"

kill "$pid"
wait "$pid"
status=$?
trap - EXIT
[ $status -eq 0 ] || fail "exit status $status after SIGTERM"
cat "$log"
echo "Alt+Return kept its Return from the game"
