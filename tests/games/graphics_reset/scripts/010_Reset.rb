# A reset disposes every bitmap and drawable of the run before and restores the frame state; the
# script objects themselves live on, disposed.
$runs = ($runs || 0) + 1
if $runs == 1
  $bitmap = Bitmap.new(8, 8)
  $sprite = Sprite.new
  $sprite.bitmap = $bitmap
  $viewport = Viewport.new(0, 0, 32, 32)
  Graphics.frame_rate = 25
  Graphics.brightness = 10
  Graphics.freeze
  raise ZEPHReset
end

check($bitmap.disposed?, 'bitmap disposed by the reset')
check($sprite.disposed?, 'sprite disposed by the reset')
check($viewport.disposed?, 'viewport disposed by the reset')
check_raises(ZEPHError, 'disposed bitmap') { $bitmap.width }
check_equal(60, Graphics.frame_rate, 'frame rate')
check_equal(255, Graphics.brightness, 'brightness')
count = Graphics.frame_count
Graphics.update
check_equal(count + 1, Graphics.frame_count, 'the freeze ended with the reset')
check(!Bitmap.new(4, 4).disposed?, 'new objects after the reset live')
finish_test
