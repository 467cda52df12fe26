# A menu scene: one scrolling plane behind 8 windows with text contents, each with a blinking
# cursor, timed with frame pacing off. Then the cost of one window against one sprite of the same
# size: 64 of each over the plane alone. ZEPH_BENCH_FRAMES sets the frames per phase.

def clock
  Process.clock_gettime(Process::CLOCK_MONOTONIC)
end

FRAMES = (ENV['ZEPH_BENCH_FRAMES'] || '300').to_i
W, H = Graphics.width, Graphics.height
WIDTH, HEIGHT = 160, 120

skin = Bitmap.new(128, 128)
skin.fill_rect(0, 0, 64, 64, Color.new(30, 50, 110))
skin.fill_rect(0, 64, 64, 64, Color.new(255, 255, 255, 30))
skin.fill_rect(64, 0, 64, 64, Color.new(220, 220, 240))
skin.fill_rect(66, 2, 60, 60, Color.new(0, 0, 0, 0))
skin.fill_rect(64, 64, 32, 32, Color.new(255, 255, 255, 140))

tile = Bitmap.new(32, 32)
tile.fill_rect(0, 0, 16, 16, Color.new(40, 40, 70))
plane = Plane.new
plane.bitmap = tile
plane.z = -10

def make_window(skin, i)
  w = Window.new((i % 4) * 130, (i / 4 % 3) * 130, WIDTH, HEIGHT)
  w.windowskin = skin
  w.contents = Bitmap.new(WIDTH - 24, HEIGHT - 24)
  4.times { |l| w.contents.draw_text(0, l * 22, WIDTH - 24, 22, "Entry #{i}.#{l}") }
  w.cursor_rect = Rect.new(0, (i % 4) * 22, WIDTH - 24, 22)
  w
end

# Mean milliseconds per frame over FRAMES frames, the block run before each; the better of two
# runs counts, since the machine may be busy with other work during one.
def timed(&block)
  Array.new(2) do
    Graphics.update
    start = clock
    FRAMES.times do |f|
      block.call(f)
      Graphics.update
    end
    (clock - start) * 1000.0 / FRAMES
  end.min
end

Graphics.fps_limiter_disabled = 1
scroll = ->(f) { plane.ox = f; plane.oy = f / 2 }

base = timed(&scroll)
menu = Array.new(8) { |i| make_window(skin, i) }
menu_ms = timed { |f| scroll.(f); menu.each(&:update) }
menu.each(&:dispose)

many = Array.new(64) { |i| make_window(skin, i) }
windows_ms = timed { |f| scroll.(f); many.each(&:update) }
many.each(&:dispose)

picture = Bitmap.new(WIDTH, HEIGHT)
picture.fill_rect(picture.rect, Color.new(30, 50, 110))
sprites = Array.new(64) do |i|
  s = Sprite.new
  s.bitmap = picture
  s.x, s.y = (i % 4) * 130, (i / 4 % 3) * 130
  s
end
sprites_ms = timed { |f| scroll.(f); sprites.each(&:update) }

per_window = (windows_ms - base) / 64
per_sprite = (sprites_ms - base) / 64
$stdout.write(format("zeph menu frames=%d plane_only_ms=%.3f menu_ms=%.3f (8 windows + plane)\n", FRAMES, base, menu_ms))
$stdout.write(format("zeph menu per_window_ms=%.4f per_sprite_ms=%.4f window/sprite=%.1f\n",
                     per_window, per_sprite, per_sprite > 0 ? per_window / per_sprite : 0))
$stdout.flush
exit
