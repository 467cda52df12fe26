# Saga::Weather: drop count, clamping and drawing.
weather = Saga::Weather.new
sprites = weather.instance_variable_get(:@sprites)
check_equal(40, sprites.size)
check(sprites.all? { |s| s.is_a?(Saga::Sprite) && s.z == 1000 && !s.visible && s.opacity == 0 }, 'drops at first')
weather.type = 3
weather.max = 40
check_equal(40, weather.max)
check_equal(39, sprites.count(&:visible), 'the first sprite never falls')
weather.max = -5
check_equal(0, weather.max, 'max is clamped')
check_equal(0, sprites.count(&:visible))
weather.max = 50
check_equal(40, weather.max)
weather.ox = 7
check(sprites.all? { |s| s.ox == 7 }, 'ox reaches every drop')

# Rain: drops restart at random places, fully opaque, and draw white streaks.
weather.ox = 0
weather.type = 1
weather.max = 20
weather.update
drops = sprites[1..20]
check(drops.all? { |s| s.opacity == 255 }, 'restarted drops are opaque')
check(sprites[21..].all? { |s| s.opacity == 0 }, 'drops beyond max stay still')
Graphics.update
snap = Graphics.snap_to_bitmap
white = 0
(0...snap.height).step(2) { |y| (0...snap.width).step(1) { |x| white += 1 if snap.get_pixel(x, y).red > 200 } }
snap.dispose
check(white > 20, "rain on the screen (#{white} white pixels)")
y_before = drops.map(&:y)
weather.update
moved = drops.each_with_index.count { |s, i| s.y == y_before[i] + 16 }
check(moved > 0, 'rain falls 16 a frame')
weather.dispose
check(sprites.all?(&:disposed?), 'dispose takes the drops along')
