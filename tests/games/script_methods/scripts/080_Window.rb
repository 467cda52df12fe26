# Window: the properties; the contents' opacity and the viewport as the frame shows them.
w = Window.new(0, 0, 64, 64)
view = Viewport.new(100, 50, 80, 80)
check_readback([[w, :viewport, view, view]])
check_window_properties(w)
check_equal(false, w.disposed?)
w.dispose
check_equal(true, w.disposed?)

# The contents 12 pixels inside the window's corner, then in the viewport.
w = Window.new(0, 0, 64, 64)
check_contents_opacity(w, 20, 20)
w.viewport = view
Graphics.update
check_equal([0, 0, 0], screen_pixel(20, 20), 'gone from the screen corner')
check_equal([0, 0, 255], screen_pixel(120, 70), 'at the viewport')
w.dispose
view.dispose
