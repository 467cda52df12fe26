# A small scrolling map in the lower left, drawn from tile sheets the demo paints itself: grass,
# flowers and stones on sheet B and animated water on sheet A1. The map scrolls one pixel a frame
# (Graphics.update moves it, so the main loop needs no change).
def demo_sheet_b
  sheet = Bitmap.new(512, 512)
  grass, dark = Color.new(70, 150, 60), Color.new(50, 120, 45)
  # Tile 0 stays unused (id 0 is an empty cell): 1 grass, 2 grass with a flower, 3 a stone alone.
  [1, 2].each do |i|
    sheet.fill_rect(32 * i, 0, 32, 32, grass)
    6.times { |k| sheet.fill_rect(32 * i + (k * 11 + i * 7) % 28, (k * 17 + i * 5) % 28, 3, 3, dark) }
  end
  sheet.fill_rect(64 + 12, 12, 8, 8, Color.new(240, 220, 80))
  sheet.fill_rect(96 + 8, 10, 16, 12, Color.new(140, 140, 150))
  sheet
end

def demo_sheet_a1
  sheet = Bitmap.new(512, 384)
  3.times do |f|
    sheet.fill_rect(64 * f, 0, 64, 96, Color.new(40, 90 + 15 * f, 200))
    4.times { |k| sheet.fill_rect(64 * f + 10 + 12 * k, 20 + 10 * ((k + f) % 3), 10, 2, Color.new(170, 210, 255)) }
  end
  sheet
end

$demo_map_view = Viewport.new(24, Graphics.height - 160, 216, 128)
$demo_map_view.z = 5
$demo_map = Tilemap.new($demo_map_view)
$demo_map.bitmaps[0] = demo_sheet_a1
$demo_map.bitmaps[5] = demo_sheet_b
map = Table.new(24, 12, 4)
24.times do |x|
  12.times do |y|
    # A river winds through the meadow; pattern 47 draws a whole water cell.
    river = (y - 2 - (Math.sin(x / 3.0) * 1.5).round).abs <= 0
    map[x, y, 0] = river ? 2048 + 47 : (x * 7 + y * 3) % 11 == 0 ? 2 : 1
    map[x, y, 2] = 3 if !river && (x * 5 + y) % 13 == 0
  end
end
$demo_map.map_data = map

module DemoMapScroll
  def update(*args)
    $demo_map.ox += 1
    $demo_map.update
    super
  end
end
Graphics.singleton_class.prepend(DemoMapScroll)
