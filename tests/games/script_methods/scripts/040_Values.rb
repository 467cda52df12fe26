# Color, Tone and Rect: the component setters.
check_readback([
  [Color.new(1, 2, 3), :green, 70, 70.0],
  [Color.new(1, 2, 3), :blue, 80, 80.0],
  [Tone.new(1, 2, 3), :red, -90, -90.0],
  [Tone.new(1, 2, 3), :green, 100, 100.0],
  [Tone.new(1, 2, 3), :blue, -110, -110.0],
  [Rect.new(1, 2, 3, 4), :y, 12, 12],
  [Rect.new(1, 2, 3, 4), :height, 14, 14],
])
