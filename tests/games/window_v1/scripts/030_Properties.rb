# Window of version 1: the properties without a caller elsewhere, in a viewport.
view = Viewport.new(100, 50, 80, 80)
w = Window.new(view)
check(w.viewport.equal?(view), 'the viewport it was made in')
check(!w.respond_to?(:viewport=), 'no viewport= in version 1')
check_window_properties(w)
w.dispose

# The contents 16 pixels inside the window's corner, in the viewport.
w = Window.new(view)
w.width = 64
w.height = 64
check_contents_opacity(w, 120, 70)
w.dispose
view.dispose
finish_test
