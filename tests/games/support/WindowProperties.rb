# Checks of what the Window classes of every API version share.

# The plain properties, on a window of version 1 or a later one.
def check_window_properties(w)
  check_readback([
    [w, :visible, false, false],
    [w, :ox, 4, 4],
    [w, :oy, 5, 5],
    [w, :pause, true, true],
    [w, :contents_opacity, 100, 100],
    [w, :back_opacity, 50, 50],
    [w, :opacity, 60, 60],
  ])
end

# Blue contents for the window, seen at (x, y) of the screen, and gone at a contents opacity of 0.
def check_contents_opacity(w, x, y)
  blue = Bitmap.new(40, 40)
  blue.fill_rect(blue.rect, Color.new(0, 0, 255))
  w.contents = blue
  Graphics.update
  check_equal([0, 0, 255], screen_pixel(x, y), 'the contents')
  w.contents_opacity = 0
  Graphics.update
  check_equal([0, 0, 0], screen_pixel(x, y), 'contents of opacity 0')
  w.contents_opacity = 255
end
