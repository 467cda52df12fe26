# The demo game: a small scene of sprites, text and a viewport. A title drawn into a bitmap, a
# ring of spinning sprites on the screen, and a scrolling window (a viewport with a tone) with
# bouncing balls inside it. Runs until the window is closed; with ZEPH_DEMO_FRAMES set it ends
# after that many frames and saves the last one to demo.png.
puts 'Demo: the scripts run'

W, H = Graphics.width, Graphics.height

# The background: a vertical gradient.
background = Sprite.new
background.bitmap = Bitmap.new(W, H)
background.bitmap.gradient_fill_rect(0, 0, W, H, Color.new(20, 30, 70), Color.new(70, 20, 50), true)
background.z = -10

# The title, drawn once into its own bitmap.
title = Sprite.new
title.bitmap = Bitmap.new(W, 48)
title.bitmap.font.size = 32
title.bitmap.font.bold = true
title.bitmap.draw_text(0, 0, W, 48, 'zeph: sprites, text, viewport', 1)
title.y = 12
title.z = 10

# A ring of spinning stars around the middle of the screen.
star = Bitmap.new(24, 24)
star.fill_rect(8, 0, 8, 24, Color.new(255, 230, 120))
star.fill_rect(0, 8, 24, 8, Color.new(255, 200, 80))
ring = Array.new(12) do |i|
  s = Sprite.new
  s.bitmap = star
  s.ox = s.oy = 12
  s.opacity = 160 + (i % 4) * 30
  s
end

# A framed window: a viewport with a tone, whose contents scroll.
frame = Sprite.new
frame.bitmap = Bitmap.new(264, 164)
frame.bitmap.fill_rect(frame.bitmap.rect, Color.new(230, 230, 240))
frame.bitmap.fill_rect(2, 2, 260, 160, Color.new(30, 40, 60))
frame.x, frame.y, frame.z = W - 292, H - 192, 4
view = Viewport.new(W - 290, H - 190, 260, 160)
view.z = 5
view.tone = Tone.new(-30, 0, 40, 0)

ball = Bitmap.new(20, 20)
ball.fill_rect(4, 0, 12, 20, Color.new(120, 255, 140))
ball.fill_rect(0, 4, 20, 12, Color.new(120, 255, 140))
balls = Array.new(8) do |i|
  s = Sprite.new(view)
  s.bitmap = ball
  s.x, s.y = 20 + i * 60, 20 + (i * 37) % 120
  [s, 1 + i % 3, 1 + (i + 1) % 2]
end

label = Sprite.new
label.bitmap = Bitmap.new(264, 24)
label.bitmap.font.size = 18
label.bitmap.draw_text(0, 0, 264, 24, 'a viewport scrolls its sprites', 1)
label.x, label.y, label.z = frame.x, frame.y - 26, 10

limit = ENV['ZEPH_DEMO_FRAMES']&.to_i
frame_count = 0
loop do
  t = frame_count / 60.0
  ring.each_with_index do |s, i|
    a = t + i * Math::PI / 6
    s.x = 150 + (Math.cos(a) * 110).to_i
    s.y = H / 2 + (Math.sin(a) * 80).to_i
    s.angle = (frame_count * 3 + i * 30) % 360
  end
  balls.each do |s, dx, dy|
    s.x = (s.x + dx) % 500
    s.y = 10 + ((frame_count * dy + s.x) % 100)
  end
  view.ox = (frame_count / 2) % 240
  title.opacity = 180 + (Math.sin(t * 2) * 75).to_i
  Graphics.update
  frame_count += 1
  next unless limit && frame_count >= limit

  Graphics.snap_to_bitmap.save_png('demo.png')
  break
end
