# F12 (pressed and let go) during zeph_main's block: the block starts again once the key is up;
# the scripts after it do not run meanwhile.
$f12_runs = 0
$after_f12 = 0
zeph_main do
  $f12_runs += 1
  if $f12_runs == 1
    InputEvents.push_key(InputEvents::KEYDOWN, 69)
    InputEvents.push_key(InputEvents::KEYUP, 69)
    # The reset arrives at one of these updates and leaves the block.
    600.times { Graphics.update }
    check(false, 'no reset reached the block')
  end
end
$after_f12 += 1
check_equal(2, $f12_runs, 'the block ran again after F12')
check_equal(1, $after_f12, 'the rest ran once')
check_equal(1, $script_runs, 'the scripts did not run again')
