# API version 3: the argument rules of Geometry, and what a script sees drawn.
def pixel(bitmap, x, y)
  c = bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

# A square of two triangles over (x, y, size, size) in one colour, with texture 0..1 over it.
def square(g, t, x, y, size, color)
  corners = [[x, y], [x + size, y], [x, y + size], [x + size, y + size]]
  [[0, 1, 2], [1, 3, 2]].each_with_index do |tri, i|
    tri.each_with_index do |n, k|
      cx, cy = corners[n]
      check(g.set_point_position(t + i, k, cx, cy).equal?(g), 'set_point_position returns self')
      g.set_point_texcoord(t + i, k, (n % 2).to_f, (n / 2).to_f)
      g.set_point_color(t + i, k, color)
    end
  end
end

g = Geometry.new
check_equal(0, g.triangles, 'a new geometry shows nothing')
check_equal(0, g.blend_type)
check_equal(nil, g.bitmap)
check_equal(nil, g.viewport)
check_equal(0, g.z)
check_equal(true, g.visible)

# Setters take exactly one argument and return it.
check_raises(ArgumentError, 'wrong number of arguments (2 for 1)') { g.send(:triangles=, 1, 2) }
check_raises(ArgumentError, 'wrong number of arguments (0 for 1)') { g.send(:blend_type=) }
check_raises(ArgumentError, 'wrong number of arguments (2 for 1)') { g.send(:bitmap=, nil, nil) }
check_equal(3, (g.blend_type = 3))
check_equal(0, g.blend_type, 'blend 3 reads back as normal')
check_equal(0, (g.triangles = 0))
check_equal(0, g.triangles)
check_raises(ArgumentError) { g.triangles = 100_000_000 }

# Argument types.
check_raises(TypeError) { Geometry.new(5) }
check_raises(TypeError) { g.set_point_color(0, 0, nil) }
check_raises(TypeError) { g.set_point_color(0, 0, Tone.new) }
check_raises(TypeError) { g.bitmap = 5 }
check_raises(ArgumentError) { g.set_point_position(0, 0, 1) }
check_raises(ArgumentError) { g.set_point_texcoord(0, 0, 1.0) }
check(g.set_triangle_visible(0, false).equal?(g))
check_equal(0, g.triangles)

# Four position arguments: depth 0.5 and w 1.0, which draw; a w of 2 halves the distance to the
# centre of the screen.
red = Color.new(255, 0, 0)
square(g, 0, 10, 10, 20, red)
check_equal(2, g.triangles)
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal([255, 0, 0], pixel(shot, 15, 15), 'drawn with the default depth and w')
check_equal([0, 0, 0], pixel(shot, 35, 35), 'nothing beyond the square')

# A bitmap, then nil: the getter says nil while the old bitmap is still drawn.
green = Bitmap.new(8, 8)
green.fill_rect(green.rect, Color.new(0, 255, 0))
clear = Color.new(0, 0, 0, 0)
4.times { |t| 3.times { |k| g.set_point_color(t, k, clear) } }
g.set_triangle_visible(2, false)
g.set_triangle_visible(3, false)
check_equal(green, (g.bitmap = green))
check(g.bitmap.equal?(green))
g.bitmap = nil
check_equal(nil, g.bitmap)
green = nil
GC.start
Graphics.update
check_equal([0, 255, 0], pixel(Graphics.snap_to_bitmap, 15, 15), 'the old bitmap is still drawn')

# A disposed bitmap: the white placeholder.
blue = Bitmap.new(8, 8)
blue.fill_rect(blue.rect, Color.new(0, 0, 255))
g.bitmap = blue
Graphics.update
check_equal([0, 0, 255], pixel(Graphics.snap_to_bitmap, 15, 15))
blue.dispose
Graphics.update
check_equal([255, 255, 255], pixel(Graphics.snap_to_bitmap, 15, 15), 'the placeholder after dispose')

# viewport= moves the geometry; corners set afterwards take the viewport's place.
v = Viewport.new(100, 50, 60, 60)
check_equal(v, (g.viewport = v))
check(g.viewport.equal?(v))
square(g, 0, 0, 0, 20, red)
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal([255, 0, 0], pixel(shot, 105, 55), 'drawn at the viewport')
check_equal([0, 0, 0], pixel(shot, 15, 15), 'no longer at the screen corner')
check_raises(TypeError) { g.viewport = 5 }

# After resize_screen a corner is still where its pixels say.
Graphics.resize_screen(320, 240)
g.viewport = nil
square(g, 0, 300, 220, 10, red)
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal([320, 240], [shot.width, shot.height])
check_equal([255, 0, 0], pixel(shot, 305, 225), 'placed in the resized screen')

# Effects: an unknown name raises; the family exists.
check_equal('', g.effect_name)
check_raises(ArgumentError) { g.effect_name = 'no such effect' }
check_equal(nil, g.clear_effect_params)

# Disposed: every method raises the disposed error; dispose and disposed? do not.
g.dispose
check(g.disposed?)
g.dispose
check_raises(ZEPHError, 'disposed geometry') { g.triangles }
check_raises(ZEPHError, 'disposed geometry') { g.set_point_position(0, 0, 1, 1) }
check_raises(ZEPHError, 'disposed geometry') { g.viewport }
check_raises(ZEPHError, 'disposed geometry') { g.z = 3 }
check_raises(ZEPHError, 'disposed geometry') { Geometry.allocate.triangles }
finish_test
