# What reaches the screen, read back through snapshots: brightness darkens the image, a transition
# ends on the new scene.

def rgb(bitmap, x, y)
  c = bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

def near(expected, actual, what)
  check(expected.zip(actual).all? { |e, a| (e - a).abs <= 3 }, "#{what}: expected #{expected.inspect}, got #{actual.inspect}")
end

Graphics.resize_screen(64, 48)
Graphics.brightness = 255
image = Bitmap.new(64, 48)
image.fill_rect(0, 0, 64, 48, Color.new(200, 100, 40))
sprite = Sprite.new
sprite.bitmap = image
Graphics.update
near([200, 100, 40], rgb(Graphics.snap_to_bitmap, 10, 10), 'full brightness')

Graphics.brightness = 128
Graphics.update
near([100, 50, 20], rgb(Graphics.snap_to_bitmap, 10, 10), 'half brightness')
Graphics.brightness = 0
near([0, 0, 0], rgb(Graphics.snap_to_bitmap, 10, 10), 'no brightness')
Graphics.brightness = 255

# Freeze on the orange image, switch to blue, fade across: afterwards the blue image in full.
Graphics.freeze
image.fill_rect(0, 0, 64, 48, Color.new(0, 0, 255))
near([0, 0, 255], rgb(Graphics.snap_to_bitmap, 5, 5), 'snapshots show the live scene while frozen')
Graphics.transition(6)
Graphics.update
near([0, 0, 255], rgb(Graphics.snap_to_bitmap, 5, 5), 'after the transition')

# A transition image: a dark left half lets the new scene in there first.
map = Bitmap.new(64, 48)
map.fill_rect(0, 0, 32, 48, Color.new(0, 0, 0))
map.fill_rect(32, 0, 32, 48, Color.new(255, 255, 255))
Graphics.freeze
image.fill_rect(0, 0, 64, 48, Color.new(0, 255, 0))
Graphics.transition(4, map, 1)
Graphics.update
near([0, 255, 0], rgb(Graphics.snap_to_bitmap, 60, 40), 'the new scene everywhere at the end')

# A reset disposes every live object and gives back the default frame state.
Graphics.frame_rate = 20
Graphics.__reset__
check(sprite.disposed? && image.disposed? && map.disposed?, 'reset disposes sprites and bitmaps')
check_equal(60, Graphics.frame_rate, 'frame rate after reset')
Graphics.update

finish_test
