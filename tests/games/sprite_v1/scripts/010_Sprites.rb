# API version 1: a viewport's dispose takes every drawable made in it along; its list of them
# forgets the ones already gone; sprites have no viewport=.
v = Viewport.new(0, 0, 100, 100)
a = Sprite.new(v)
b = Sprite.new(v)
check(!Sprite.new.respond_to?(:viewport=), 'no viewport= in version 1')
check(Sprite.method_defined?(:dispose_alias_), 'the cascade alias exists')
v.dispose
check(a.disposed? && b.disposed?, 'the viewport took its sprites along')

# Made and dropped in a loop, then one kept: the dispose cascade still reaches the live one.
w = Viewport.new(0, 0, 50, 50)
100.times { Sprite.new(w).dispose }
live = Sprite.new(w)
Graphics.update
w.dispose
check(live.disposed?, 'the live sprite went with its viewport')

# Drawn on screen: a sprite in a viewport with ox shows inside the rectangle only.
bitmap = Bitmap.new(40, 40)
bitmap.fill_rect(bitmap.rect, Color.new(255, 0, 0))
view = Viewport.new(10, 10, 20, 20)
view.ox = 5
s = Sprite.new(view)
s.bitmap = bitmap
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal(255, shot.get_pixel(15, 15).red.to_i, 'inside the rectangle')
check_equal(0, shot.get_pixel(35, 15).red.to_i, 'clipped at the right')
check_equal(0, shot.get_pixel(5, 5).red.to_i, 'clipped at the top left')
finish_test
