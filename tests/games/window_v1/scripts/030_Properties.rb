# Window of version 1: the properties without a caller elsewhere, and its viewport as the frame
# shows it.
view = Viewport.new(100, 50, 80, 80)
w = Window.new(view)
check(w.viewport.equal?(view), 'the viewport it was made in')
check(!w.respond_to?(:viewport=), 'no viewport= in version 1')
check_readback([
  [w, :visible, false, false],
  [w, :ox, 4, 4],
  [w, :oy, 5, 5],
  [w, :pause, true, true],
  [w, :contents_opacity, 100, 100],
  [w, :back_opacity, 50, 50],
  [w, :opacity, 60, 60],
])
w.dispose

# Blue contents 16 pixels inside the window's corner, in the viewport.
blue = Bitmap.new(40, 40)
blue.fill_rect(blue.rect, Color.new(0, 0, 255))
w = Window.new(view)
w.width = 64
w.height = 64
w.contents = blue
Graphics.update
check_equal([0, 0, 255], screen_pixel(120, 70), 'the contents in the viewport')
w.contents_opacity = 0
Graphics.update
check_equal([0, 0, 0], screen_pixel(120, 70), 'contents of opacity 0')
w.dispose
view.dispose
finish_test
