# Window: the properties; the contents' opacity and the viewport as the frame shows them.
w = Window.new(0, 0, 64, 64)
view = Viewport.new(100, 50, 80, 80)
check_readback([
  [w, :viewport, view, view],
  [w, :visible, false, false],
  [w, :ox, 4, 4],
  [w, :oy, 5, 5],
  [w, :pause, true, true],
  [w, :contents_opacity, 100, 100],
  [w, :back_opacity, 50, 50],
  [w, :opacity, 60, 60],
])
check_equal(false, w.disposed?)
w.dispose
check_equal(true, w.disposed?)

# Blue contents 12 pixels inside the window's corner.
blue = Bitmap.new(40, 40)
blue.fill_rect(blue.rect, Color.new(0, 0, 255))
w = Window.new(0, 0, 64, 64)
w.contents = blue
Graphics.update
check_equal([0, 0, 255], screen_pixel(20, 20), 'the contents')
w.contents_opacity = 0
Graphics.update
check_equal([0, 0, 0], screen_pixel(20, 20), 'contents of opacity 0')
w.contents_opacity = 255
w.viewport = view
Graphics.update
check_equal([0, 0, 0], screen_pixel(20, 20), 'gone from the screen corner')
check_equal([0, 0, 255], screen_pixel(120, 70), 'at the viewport')
w.dispose
view.dispose
