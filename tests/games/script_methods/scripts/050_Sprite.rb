# Sprite: the properties, and a bush and a tone as the frame shows them.
red = Bitmap.new(20, 20)
red.fill_rect(red.rect, Color.new(255, 0, 0))
s = Sprite.new
check_readback([
  [s, :tone, Tone.new(0, 255, 0), Tone.new(0, 255, 0)],
  [s, :angle, 45, 45.0],
  [s, :zoom_y, 2.5, 2.5],
  [s, :bush_depth, 10, 10],
  [s, :bush_opacity, 0, 0],
  [s, :wave_amp, 3, 3],
  [s, :wave_length, 90, 90],
  [s, :wave_speed, 200, 200],
  [s, :wave_phase, 12.5, 12.5],
])
s.dispose

# The lower 10 rows are the bush, here of opacity 0; the tone adds green to the rest.
s = Sprite.new
s.bitmap = red
s.bush_depth = 10
s.bush_opacity = 0
s.tone = Tone.new(0, 255, 0)
Graphics.update
check_equal([255, 255, 0], screen_pixel(5, 5), 'the tone over the upper rows')
check_equal([0, 0, 0], screen_pixel(5, 15), 'the bush is transparent')
s.dispose

# Effect parameters go back to their defaults: a colour of zero draws nothing.
Graphics.add_shader('sprite_fx', 'vec4 sprite_fx(vec4 p) { return p; }',
                    'uniform vec4 u; vec4 sprite_fx(vec4 c, vec2 t) { return u; }')
s = Sprite.new
s.bitmap = red
s.effect_name = 'sprite_fx'
s.set_effect_param('u', [0, 0, 1, 1])
Graphics.update
check_equal([0, 0, 255], screen_pixel(5, 5), 'the parameter is drawn')
check_equal(nil, s.clear_effect_params)
Graphics.update
check_equal([0, 0, 0], screen_pixel(5, 5), 'the parameter is cleared')
s.dispose
