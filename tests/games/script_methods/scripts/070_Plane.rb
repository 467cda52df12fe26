# Plane: the properties; zoom_y stretches the tiles as the frame shows.
p = Plane.new
check_readback([
  [p, :tone, Tone.new(0, 0, 255), Tone.new(0, 0, 255)],
  [p, :visible, false, false],
  [p, :z, 3, 3],
  [p, :zoom_y, 2, 2.0],
])
p.dispose

# Tiles of two red rows over two green ones: row 2 of the screen is green, and red when doubled.
stripes = Bitmap.new(4, 4)
stripes.fill_rect(0, 0, 4, 2, Color.new(255, 0, 0))
stripes.fill_rect(0, 2, 4, 2, Color.new(0, 255, 0))
p = Plane.new
p.bitmap = stripes
Graphics.update
check_equal([0, 255, 0], screen_pixel(1, 2), 'plane at zoom 1')
p.zoom_y = 2
Graphics.update
check_equal([255, 0, 0], screen_pixel(1, 2), 'plane at zoom_y 2')
check_equal([255, 0, 0], screen_pixel(2, 1), 'the columns are as before')
p.dispose
