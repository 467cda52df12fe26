# zeph_main runs its block again after a reset, not the scripts; other errors leave it.
$script_runs = ($script_runs || 0) + 1
$block_runs = 0
zeph_main do
  $block_runs += 1
  if $block_runs == 1
    $bitmap = Bitmap.new(4, 4)
    Graphics.update
    raise ZEPHReset # what a reset request raises at the next check point
  end
  check($bitmap.disposed?, 'the reset disposed the first run\'s bitmap')
end
check_equal(1, $script_runs, 'the scripts did not run again')
check_equal(2, $block_runs, 'the block ran twice')
check_equal(nil, zeph_main { 5 })
check_raises(RuntimeError, 'inner') { zeph_main { raise 'inner' } }
check_raises(ArgumentError) { zeph_main }
check_equal([6, 7], [catch(:out) { zeph_main { throw :out, 6 } }, zeph_main { break 7 }], 'throw and break go through')
