# Window under API version 1: defaults, conversions, kept objects, errors and a drawn window.
w = Window.new
check_equal([nil, nil, true, true, false, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, true],
            [w.windowskin, w.contents, w.stretch, w.active, w.pause, w.x, w.y, w.width, w.height, w.ox, w.oy,
             w.opacity, w.back_opacity, w.contents_opacity, w.z, w.visible])
check_equal([0, 0, 0, 0], [w.cursor_rect.x, w.cursor_rect.y, w.cursor_rect.width, w.cursor_rect.height])
%i[move openness padding tone arrows_visible open? close? viewport=].each do |m|
  check(!w.respond_to?(m), "no #{m} in version 1")
end
rect = w.cursor_rect
check_equal(nil, w.update)
w.cursor_rect = Rect.new(1, 2, 3, 4)
check(rect.equal?(w.cursor_rect), 'cursor_rect= copies into the same object')
check_equal([1, 2, 3, 4], [rect.x, rect.y, rect.width, rect.height])
w.opacity = 999
check_equal(255, w.opacity)
w.back_opacity = -3
check_equal(0, w.back_opacity)
w.stretch = nil
check_equal(false, w.stretch)
w.active = 1
check_equal(true, w.active)
w.z = 5
check_equal(5, w.z)
check_raises(TypeError) { w.windowskin = Color.new }
check_raises(TypeError) { w.cursor_rect = Color.new }
check_raises(ArgumentError, 'wrong number of arguments (2 for 1)') { w.send(:x=, 1, 2) }

# Drawn: a green skin background; the contents clipped 16 inside.
skin = Bitmap.new(192, 128)
skin.fill_rect(0, 0, 128, 128, Color.new(0, 255, 0))
contents = Bitmap.new(200, 200)
contents.fill_rect(contents.rect, Color.new(0, 0, 255))
w.windowskin = skin
w.back_opacity = 255
w.contents = contents
w.active = true
w.cursor_rect = Rect.new(0, 0, 0, 0)
w.x = 10
w.y = 10
w.width = 100
w.height = 80
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal(255, shot.get_pixel(40, 40).blue.to_i, 'contents inside')
check_equal(255, shot.get_pixel(10 + 8, 10 + 40).green.to_i, 'background under the frame margin')
check_equal(0, shot.get_pixel(5, 5).green.to_i, 'nothing outside')

w.dispose
check_raises(ZEPHError, 'disposed window') { w.update }
check_raises(ZEPHError, 'disposed window') { w.cursor_rect }
check(w.windowskin.equal?(skin), 'windowskin answers after dispose')

view = Viewport.new(0, 0, 10, 10)
inside = Window.new(view)
view.dispose
check(inside.disposed?, 'disposing the viewport disposed the window')
finish_test
