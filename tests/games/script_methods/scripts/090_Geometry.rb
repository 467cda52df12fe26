# Geometry: visible=, and an effect parameter drawn and cleared.
def red_square(g)
  corners = [[0, 0], [20, 0], [0, 20], [20, 20]]
  [[0, 1, 2], [1, 3, 2]].each_with_index do |tri, t|
    tri.each_with_index do |n, k|
      g.set_point_position(t, k, *corners[n])
      g.set_point_color(t, k, Color.new(255, 0, 0))
    end
  end
end

g = Geometry.new
red_square(g)
check_readback([[g, :visible, false, false]])
Graphics.update
check_equal([0, 0, 0], screen_pixel(5, 5), 'a hidden geometry')
g.visible = true
Graphics.update
check_equal([255, 0, 0], screen_pixel(5, 5), 'shown again')

Graphics.add_shader('geometry_fx', 'vec4 geometry_fx(vec4 p) { return p; }',
                    'uniform vec4 u; vec4 geometry_fx(vec4 c, vec2 t) { return u; }')
g.effect_name = 'geometry_fx'
check_equal('geometry_fx', g.effect_name)
check_equal(nil, g.set_effect_param('u', [0, 1, 0, 1]))
Graphics.update
check_equal([0, 255, 0], screen_pixel(5, 5), 'the parameter is drawn')
g.clear_effect_params
Graphics.update
check_equal([0, 0, 0], screen_pixel(5, 5), 'the parameter is cleared')
g.dispose
finish_test
