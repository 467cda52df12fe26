# Drawables whose size a script sets far beyond any texture (a window of 200000 x 200000, tiled or
# stretched; a waving sprite zoomed a thousandfold) keep the process's memory bounded, draw what
# can be seen of them, and leave normal ones drawing as before.
VERSION = defined?(ZEPHReset) ? 3 : 1

# A skin whose background varies in both directions, so a tile laid off its grid shows.
skin = Bitmap.new(192, 128)
128.times { |i| skin.fill_rect(i, 0, 1, 128, Color.new(i * 2, 0, 100)) }
128.times { |j| skin.fill_rect(0, j, 128, 1, Color.new(0, j * 2, 100, 255)) if j.odd? }
skin.fill_rect(128, 0, 64, 64, Color.new(250, 250, 0))

def settle(frames = 2)
  frames.times { Graphics.update }
end

def snapshot_pixels
  shot = Graphics.snap_to_bitmap
  pixels = (0...Graphics.height).step(7).flat_map do |y|
    (0...Graphics.width).step(7).map { |x| c = shot.get_pixel(x, y); [c.red, c.green, c.blue].map(&:to_i) }
  end
  shot.dispose
  pixels
end

# The window at a place where the screen shows only its background, the tile grid at phase 0.
def window_at(skin, size, x, y)
  w = Window.new
  w.windowskin = skin
  w.stretch = false if VERSION == 1
  w.x, w.y = x, y
  w.width = w.height = size
  w
end

baseline = peak_memory_kb

huge = window_at(skin, 200_000, -(2 + 128 * 700), -(2 + 128 * 700))
took = seconds_of { settle }
check(took < 2, "a 200000 x 200000 window took #{took} s")
huge_pixels = snapshot_pixels
# It moves across the screen: still a bounded number of tiles, each on its grid.
huge.x -= 128 * 3
huge.y += 128 * 2
settle
check_equal(huge_pixels, snapshot_pixels, 'the huge window moved by whole tiles') if VERSION == 1
huge.dispose

normal = window_at(skin, 1000, -(2 + 128 * 2), -(2 + 128 * 2))
settle
normal_pixels = snapshot_pixels
normal.dispose
check(normal_pixels.uniq.size > 50, "the background shows its pattern (#{normal_pixels.uniq.size} colours)")
check_equal(normal_pixels, huge_pixels, 'the huge window shows the same background') if VERSION == 1

stretched = Window.new
stretched.windowskin = skin
stretched.width = stretched.height = 200_000
stretched.contents = Bitmap.new(64, 64)
stretched.cursor_rect.set(0, 0, 200_000, 200_000)
settle
stretched.dispose

tall = Bitmap.new(16, 16_000)
tall.fill_rect(0, 0, 16, 16_000, Color.new(0, 255, 0))
sprite = Sprite.new
sprite.bitmap = tall
sprite.zoom_y = 1000
sprite.wave_amp = 5
took = seconds_of { settle; sprite.update }
check(took < 2, "a waving sprite zoomed a thousandfold took #{took} s")
check_equal(255, Graphics.snap_to_bitmap.get_pixel(8, 10).green.to_i, 'the zoomed sprite still draws')
sprite.dispose

peak = peak_memory_kb
check(peak < baseline + 200 * 1024, "peak memory #{peak} kB, #{baseline} kB before")
finish_test
