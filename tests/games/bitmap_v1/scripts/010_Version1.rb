# What API version 1 does differently for bitmaps: the dispose alias that survives a redefined
# dispose, and text that must be a String.

check(Bitmap.method_defined?(:dispose_alias_), 'dispose_alias_ is defined')
class Bitmap
  def dispose
    @redefined = true
  end
end
b = Bitmap.new(4, 4)
b.dispose
check(!b.disposed?, 'the redefined dispose ran instead')
b.dispose_alias_
check(b.disposed?, 'the alias still disposes')

Font.default_name = 'DejaVu Sans'
t = Bitmap.new(40, 20)
check_raises(TypeError) { t.draw_text(0, 0, 40, 20, 123) }
check_raises(TypeError) { t.text_size(123) }
t.draw_text(0, 0, 40, 20, '123')
check((0...40).any? { |x| (0...20).any? { |y| t.get_pixel(x, y).alpha > 0 } }, 'a String is drawn')
check_equal(640, Graphics.width, 'version 1 screen')
finish_test
