# Window under API version 2 (over WindowQo) and Plane with viewport=.
w = Window.new
check_equal([nil, true, true, false, 0, 0, 0, 0, 0, 0, 16, 16, 255, 255, 255, 255, 0, true, true, false],
            [w.windowskin, w.active, w.arrows_visible, w.pause, w.x, w.y, w.width, w.height, w.ox, w.oy,
             w.padding, w.padding_bottom, w.opacity, w.back_opacity, w.contents_opacity, w.openness, w.z,
             w.visible, w.open?, w.close?])
check_equal([1, 1], [w.contents.width, w.contents.height])
check(w.contents.is_a?(Bitmap) && w.contents.font.is_a?(Font), 'the contents bitmap has its font')
check(!w.respond_to?(:stretch), 'no stretch in version 2')
check(w.respond_to?(:viewport=), 'viewport= in version 2')
tone = w.tone
w.tone = Tone.new(10, 20, 30, 40)
check(tone.equal?(w.tone), 'tone= copies into the same object')
check_equal(40.0, w.tone.gray)
rect = w.cursor_rect
w.cursor_rect = Rect.new(1, 2, 3, 4)
check(rect.equal?(w.cursor_rect) && rect.height == 4, 'cursor_rect= copies into the same object')
check_equal(nil, w.move(5, 6, 70, -8))
check_equal([5, 6, 70, -8], [w.x, w.y, w.width, w.height])
w.width = -10
check_equal(-10, w.width)
w.padding = 20
check_equal([20, 20], [w.padding, w.padding_bottom])
w.padding_bottom = 4
check_equal([20, 4], [w.padding, w.padding_bottom])
w.openness = 300
check_equal(255, w.openness)
w.openness = 0
check(w.close? && !w.open?, 'closed at 0')
w.active = nil
check_equal(false, w.active)
w.arrows_visible = false
check_equal(false, w.arrows_visible)
check_raises(TypeError) { w.tone = Color.new }
check_raises(TypeError) { Window.new(3) }
check_raises(ArgumentError) { w.move(1, 2, 3) }
view = Viewport.new(0, 0, 20, 20)
w.viewport = view
check(w.viewport.equal?(view), 'viewport= keeps the viewport')

# Drawn: a skin with a red background layer, fully open, in the screen again.
skin = Bitmap.new(128, 128)
skin.fill_rect(0, 0, 64, 64, Color.new(255, 0, 0))
w.viewport = nil
w.tone = Tone.new
w.windowskin = skin
w.move(10, 10, 100, 80)
w.openness = 255
w.padding = 16
w.padding_bottom = 16
Graphics.update
check_equal(255, Graphics.snap_to_bitmap.get_pixel(50, 50).red.to_i, 'the background layer shows')
w.contents.dispose
Graphics.update
w.dispose
check_raises(ZEPHError, 'disposed window') { w.update }
check_raises(ZEPHError, 'disposed window') { w.tone }
check(w.windowskin.equal?(skin), 'windowskin answers after dispose')

p = Plane.new
p.viewport = view
check(p.viewport.equal?(view), 'a plane moves into a viewport')
view.dispose
check(!p.disposed?, 'version 2 does not cascade')
finish_test
