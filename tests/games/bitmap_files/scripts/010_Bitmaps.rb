# Bitmaps from the game's own files, text with the game's fonts, PNG output and snapshots, in a
# real run of the engine.

def px(bitmap, x, y)
  c = bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i, c.alpha.to_i]
end

# A PNG found by its name without extension, in any case.
dots = Bitmap.new('Graphics/Pictures/dots')
check_equal([4, 2], [dots.width, dots.height], 'size of the file')
check_equal([255, 0, 0, 255], px(dots, 0, 0))
check_equal([255, 255, 255, 128], px(dots, 3, 0))
check_equal([10, 20, 30, 40], px(dots, 0, 1))
check_equal([1, 2, 3, 4], px(dots, 3, 1))
check_raises(Errno::ENOENT) { Bitmap.new('Graphics/Pictures/missing') }

# Saved and read back from the bytes, pixel for pixel.
dots.save_png('saved.png')
bytes = File.binread('saved.png')
copy = Bitmap.new(bytes, bytes.bytesize, 'png')
8.times { |i| check_equal(px(dots, i % 4, i / 4), px(copy, i % 4, i / 4), "pixel #{i}") }

# Text with the game's font.
check(Font.exist?('DejaVu Sans'), 'font of the fonts folder registered')
Font.default_name = 'DejaVu Sans'
text = Bitmap.new(160, 40)
size = text.text_size('Zeph')
check(size.width > 10 && size.height > 10, "text size #{size}")
text.draw_text(0, 0, 160, 40, 'Zeph', 1)
drawn = (0...160).select { |x| (0...40).any? { |y| text.get_pixel(x, y).alpha > 0 } }
check(!drawn.empty?, 'text drawn')
check((drawn.min - (160 - size.width) / 2).abs <= 3, "centred text starts at #{drawn.min}")

# The screen as a bitmap: a sprite of the file shows in the snapshot.
Graphics.resize_screen(32, 24)
big = Bitmap.new(8, 8)
big.stretch_blt(big.rect, dots, Rect.new(0, 0, 2, 1))
sprite = Sprite.new
sprite.bitmap = big
sprite.x = 4
sprite.y = 4
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal([32, 24], [shot.width, shot.height], 'snapshot size')
check_equal([255, 0, 0, 255], px(shot, 5, 5), 'left half of the stretched file')
check_equal([0, 255, 0, 255], px(shot, 10, 10), 'right half of the stretched file')
check_equal([0, 0, 0], px(shot, 20, 20)[0, 3], 'background')

# Pixels walked through process_color reach the texture the sprite shows.
big.process_color { |colors| colors[0] = Color.new(0, 0, 255, 255) }
Graphics.update
check_equal([0, 0, 255, 255], px(Graphics.snap_to_bitmap, 4, 4), 'written through the colour array')

sprite.dispose
[dots, copy, text, big, shot].each(&:dispose)
check(shot.disposed?)
finish_test
