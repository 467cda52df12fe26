# API version 1: a viewport's dispose takes its geometry along; there is no viewport=.
v = Viewport.new(0, 0, 100, 100)
g = Geometry.new(v)
check(g.viewport.equal?(v))
check(!g.respond_to?(:viewport=), 'no viewport= in version 1')
check(g.respond_to?(:dispose_alias_))
v.dispose
check(g.disposed?, 'disposed with its viewport')
free = Geometry.new
check(!free.disposed?)
check_equal(1, free.set_point_color(500, 9, Color.allocate).triangles, 'a Color without a value is accepted')
finish_test
