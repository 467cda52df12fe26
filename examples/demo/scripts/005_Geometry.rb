# A triangle with a colour at each corner, drawn by Geometry behind the title. Kept in a global:
# the main script's loop never returns, and a collected geometry would stop being drawn.
$demo_triangle = Geometry.new
$demo_triangle.z = -5
corners = [[Graphics.width - 78, 70], [Graphics.width - 6, 70], [Graphics.width - 42, 200]]
colors = [Color.new(255, 80, 80), Color.new(80, 255, 120), Color.new(90, 120, 255)]
corners.each_with_index do |(x, y), i|
  $demo_triangle.set_point_position(0, i, x, y)
  $demo_triangle.set_point_color(0, i, colors[i])
end
