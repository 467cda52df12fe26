# The reset class raised by the scripts themselves runs them again from the first, once; the
# objects of the first run are disposed by then.
$runs = ($runs || 0) + 1
File.open('runs.txt', 'a') { |f| f.puts $runs }
if $runs == 1
  $bitmap = Bitmap.new(8, 8)
  $sprite = Sprite.new
  $sprite.bitmap = $bitmap
  raise ZEPHReset
end
check_equal(2, $runs, 'runs')
check($bitmap.disposed?, 'the reset disposed the bitmap')
check($sprite.disposed?, 'the reset disposed the sprite')
check_raises(ZEPHError, 'disposed bitmap') { $bitmap.width }
check($ZEPH_SCRIPTS.all? { |entry| entry[3].is_a?(String) }, 'inflated texts are kept across the reset')
finish_test
