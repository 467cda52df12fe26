# Plane under API version 1: defaults, conversions, clamps, kept objects, errors.
plane = Plane.new
check_equal([0, 0, 255, 0, 1.0, 1.0, nil, nil], [plane.ox, plane.oy, plane.opacity, plane.blend_type,
                                                plane.zoom_x, plane.zoom_y, plane.bitmap, plane.viewport])
check_equal([0.0, 0.0, 0.0, 0.0], [plane.color.red, plane.color.green, plane.color.blue, plane.color.alpha])
check_equal(2, plane.send(:zoom_x=, 2), 'setters return their argument')
check_equal(2.0, plane.zoom_x, 'an Integer zoom becomes a Float')
plane.opacity = 300
check_equal(255, plane.opacity)
plane.opacity = -5
check_equal(0, plane.opacity)
plane.blend_type = 7
check_equal(0, plane.blend_type)
plane.ox = 3.7
check_equal(3, plane.ox)
color = plane.color
plane.color = Color.new(1, 2, 3, 4)
check(color.equal?(plane.color), 'color= copies into the same object')
check_equal(4.0, plane.color.alpha)
check_raises(TypeError) { plane.color = Tone.new }
check_raises(TypeError) { plane.tone = Color.new }
check_raises(TypeError) { plane.bitmap = 5 }
check_raises(TypeError) { Plane.new(5) }
check_raises(ArgumentError, 'wrong number of arguments (0 for 1)') { plane.send(:ox=) }
check(!plane.respond_to?(:viewport=), 'no viewport= in version 1')
check(Plane.method_defined?(:dispose_alias_), 'the cascade alias exists')

bitmap = Bitmap.new(8, 8)
bitmap.fill_rect(bitmap.rect, Color.new(0, 255, 0))
plane.opacity = 255
plane.color = Color.new(0, 0, 0, 0)
plane.bitmap = bitmap
check(plane.bitmap.equal?(bitmap), 'bitmap is kept')
Graphics.update
check_equal(255, Graphics.snap_to_bitmap.get_pixel(300, 200).green.to_i, 'the plane covers the screen')

plane.dispose
check(plane.disposed?, 'disposed')
check_raises(ZEPHError, 'disposed plane') { plane.ox }
check_raises(ZEPHError, 'disposed plane') { plane.ox = 1 }
check_raises(ZEPHError, 'disposed plane') { plane.color }
check(plane.bitmap.equal?(bitmap), 'bitmap still answers after dispose')
check_raises(ZEPHError, 'disposed plane') { Plane.allocate.ox }

# A plane made in a viewport goes with it.
view = Viewport.new(0, 0, 50, 50)
inside = Plane.new(view)
check(inside.viewport.equal?(view), 'viewport kept')
view.dispose
check(inside.disposed?, 'disposing the viewport disposed the plane')
