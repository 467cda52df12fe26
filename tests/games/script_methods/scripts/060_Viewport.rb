# Viewport: the properties, what they do to the frame, and a custom effect with a parameter of
# each kind, drawn and read back.
red = Bitmap.new(20, 20)
red.fill_rect(red.rect, Color.new(255, 0, 0))
v = Viewport.new(0, 0, 40, 40)
check_readback([
  [v, :color, Color.new(0, 0, 255, 255), Color.new(0, 0, 255, 255)],
  [v, :tone, Tone.new(-255, 0, 0, 0), Tone.new(-255, 0, 0, 0)],
  [v, :oy, 10, 10],
  [v, :visible, false, false],
  [v, :z, 5, 5],
])
v.dispose

# A red square in the viewport's corner, then one change at a time.
v = Viewport.new(0, 0, 40, 40)
s = Sprite.new(v)
s.bitmap = red
[
  ['as made', -> {}, [5, 15], [255, 0, 0]],
  ['oy', -> { v.oy = 10 }, [5, 15], [0, 0, 0]],
  ['color', -> { v.color = Color.new(0, 0, 255, 255) }, [5, 5], [0, 0, 255]],
  ['visible', -> { v.visible = false }, [5, 5], [0, 0, 0]],
].each do |what, change, (x, y), expected|
  v.oy = 0
  v.color = Color.new(0, 0, 0, 0)
  v.visible = true
  change.call
  Graphics.update
  check_equal(expected, screen_pixel(x, y), "viewport #{what}")
end
v.visible = true

# One effect a kind of parameter: its fragment colour is made of the parameter alone.
check_equal('', v.effect_name)
texture = Bitmap.new(4, 4)
texture.fill_rect(texture.rect, Color.new(0, 255, 255))
[
  ['float', 'vec4(u, 0.0, 0.0, 1.0)', 0.5, [128, 0, 0]],
  ['int', 'vec4(0.0, float(u) / 4.0, 0.0, 1.0)', 3, [0, 191, 0]],
  ['vec2', 'vec4(u, 0.0, 1.0)', [0.25, 0.75], [64, 191, 0]],
  ['vec3', 'vec4(u, 1.0)', [1, 0.5, 0.25], [255, 128, 64]],
  ['vec4', 'u', [0.5, 0.25, 1, 1], [128, 64, 255]],
  ['sampler2D', 'texture2D(u, vec2(0.5, 0.5))', texture, [0, 255, 255]],
].each do |type, colour, value, expected|
  name = "view_#{type}"
  Graphics.add_shader(name, "vec4 #{name}(vec4 p) { return p; }",
                      "uniform #{type} u; vec4 #{name}(vec4 c, vec2 t) { return #{colour}; }")
  check_equal(nil, v.send(:effect_name=, name), "effect_name= #{type}")
  check_equal(name, v.effect_name)
  check_equal(nil, v.set_effect_param('u', value, 1))
  Graphics.update
  check_near(expected, screen_pixel(5, 5), "a #{type} parameter")
  check_near([0, 0, 0], screen_pixel(45, 45), "#{type}: nothing outside the viewport")
end

# Cleared parameters are zero again: opaque black here.
v.effect_name = 'view_vec3'
v.set_effect_param('u', [0, 1, 0])
Graphics.update
check_equal([0, 255, 0], screen_pixel(5, 5), 'before clearing')
check_equal(nil, v.clear_effect_params)
Graphics.update
check_equal([0, 0, 0], screen_pixel(5, 5), 'the cleared parameter')
v.effect_name = ''
Graphics.update
check_equal([255, 0, 0], screen_pixel(5, 5), 'without the effect')
s.dispose
v.dispose
