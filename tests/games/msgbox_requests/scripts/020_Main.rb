# A message box is a check point. A reset request that is pending when a script asks for a box
# ends the call before the box is shown, and the scripts run again; a stop request (the window
# closed) ends the game from the box's wait. Neither box may reach the screen or the log.
$runs = ($runs || 0) + 1
if $runs == 1
  # F12 pressed and let go: once the release is seen, the main thread has set the reset request.
  InputEvents.press(69)
  InputEvents.release(69)
  msgbox 'box of the first run'
  raise GameTestFailure, 'the box did not end the first run'
end
check_equal(2, $runs, 'runs')

# The window closes: the loop ends before it reaches the box, whose wait then ends the game.
InputEvents.push([0x100, 0], 'L2')
begin
  msgbox 'box after the stop request'
rescue SystemExit
  finish_test
  raise
end
raise GameTestFailure, 'the box did not end the game'
