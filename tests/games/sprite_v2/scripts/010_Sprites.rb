# API versions 2 and 3: viewport= moves a sprite between scenes; disposing a viewport leaves its
# sprites alive (no longer drawn); equal z sorts by y.
bitmap = Bitmap.new(20, 20)
bitmap.fill_rect(bitmap.rect, Color.new(0, 255, 0))
v = Viewport.new(0, 0, 100, 100)
s = Sprite.new(v)
s.bitmap = bitmap
check(s.viewport.equal?(v))
v.dispose
check(!s.disposed?, 'a version 2 viewport does not take its sprites along')
Graphics.update
check_equal(0, Graphics.snap_to_bitmap.get_pixel(5, 5).green.to_i, 'not drawn in a disposed viewport')
check_equal(nil, (s.viewport = nil))
Graphics.update
check_equal(255, Graphics.snap_to_bitmap.get_pixel(5, 5).green.to_i, 'back on the screen')
check_raises(TypeError) { s.viewport = 5 }
d = Sprite.new
d.dispose
check_raises(ZEPHError, 'disposed sprite') { d.viewport = nil }

# Equal z: the larger y is drawn over the smaller, whatever the age.
red = Bitmap.new(20, 20)
red.fill_rect(red.rect, Color.new(255, 0, 0))
low = Sprite.new
low.bitmap = red
low.x = 50
low.y = 5
high = Sprite.new
high.bitmap = bitmap
high.x = 50
high.y = 0
Graphics.update
check_equal(255, Graphics.snap_to_bitmap.get_pixel(55, 10).red.to_i, 'the larger y is on top')

# A snapshot of a viewport with a tone: the elements and the tone in a new bitmap.
view = Viewport.new(200, 100, 40, 30)
view.tone = Tone.new(0, 0, 255)
t = Sprite.new(view)
t.bitmap = red
snap = view.snap_to_bitmap
check_equal([40, 30], [snap.width, snap.height])
c = snap.get_pixel(5, 5)
check_equal([255, 0, 255], [c.red.to_i, c.green.to_i, c.blue.to_i], 'sprite and tone in the snapshot')
check_equal(0, snap.get_pixel(30, 25).alpha.to_i, 'transparent around the sprite')
check_equal(200, view.rect.x, 'the rectangle is back in place')
finish_test
