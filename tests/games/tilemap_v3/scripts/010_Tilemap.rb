# The version-3 tilemap from sheets of uniquely coloured tiles: placement, the above layer against
# sprites, water and waterfall frames, shadows, scrolling with the map's wrap, flash cells and
# viewports.
def rgb(bitmap, x, y)
  c = bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

def screen_at(x, y)
  Graphics.update
  rgb(Graphics.snap_to_bitmap, x, y)
end

# Sheet B: source tile (cx, cy) gets its own colour.
def b_color(cx, cy)
  [10 + cx * 15, 10 + cy * 15, 200]
end

# The B tile id of source column cx (0..15), row cy (0..15).
def b_id(cx, cy)
  (cx / 8) * 128 + cy * 8 + cx % 8
end

# Map cell (x, y) shows source tile (x % 16, y % 15 + 1): id 0 would be empty.
def cell_id(x, y)
  b_id(x % 16, y % 15 + 1)
end

def cell_color(x, y)
  b_color(x % 16, y % 15 + 1)
end

sheet_b = Bitmap.new(512, 512)
16.times { |cx| 16.times { |cy| sheet_b.fill_rect(cx * 32, cy * 32, 32, 32, Color.new(*b_color(cx, cy))) } }

# A1: the water block's three frames (tile columns 0-1, 2-3, 4-5) red, green, blue; the
# waterfall columns 14-15 have a colour per row.
WATER = [[250, 0, 0], [0, 250, 0], [0, 0, 250]]
FALL = [[200, 100, 0], [0, 100, 200], [100, 0, 200]]
sheet_a1 = Bitmap.new(512, 384)
3.times { |f| sheet_a1.fill_rect(64 * f, 0, 64, 384, Color.new(*WATER[f])) }
3.times { |r| sheet_a1.fill_rect(14 * 32, 32 * r, 64, 32, Color.new(*FALL[r])) }

tilemap = Tilemap.new
check(tilemap.bitmaps.is_a?(Tilemap::BitmapArray))
check_equal(nil, tilemap.bitmaps[5])
tilemap.bitmaps[5] = sheet_b
check(tilemap.bitmaps[5].equal?(sheet_b))
tilemap.bitmaps[0] = sheet_a1
check_equal(nil, tilemap.viewport)
check_equal([0, 0], [tilemap.ox, tilemap.oy])
check(tilemap.visible)
check(!tilemap.respond_to?(:passages), 'version 3 has flags, not passages')

map = Table.new(17, 13, 4)
17.times { |x| 13.times { |y| map[x, y, 0] = cell_id(x, y) } }
check_equal([0, 0, 0], screen_at(16, 16), 'nothing without a map')
tilemap.map_data = map
check(tilemap.map_data.equal?(map))

Graphics.update
snap = Graphics.snap_to_bitmap
[[0, 0], [1, 0], [8, 0], [9, 3], [15, 12], [16, 12], [3, 7]].each do |x, y|
  check_equal(cell_color(x, y), rgb(snap, x * 32 + 16, y * 32 + 16), "cell #{x}, #{y}")
  check_equal(cell_color(x, y), rgb(snap, x * 32 + 31, y * 32 + 1), "cell #{x}, #{y} corner")
end

# Every other sheet lands at its own place in the atlas: each one solid, one tile of each.
others = { 1 => [2816 + 47, [90, 0, 0]], 2 => [4352 + 15, [0, 90, 0]], 3 => [5888 + 47, [0, 0, 90]],
           4 => [1536 + 9, [90, 90, 0]], 6 => [256 + 9, [0, 90, 90]], 7 => [512 + 9, [90, 0, 90]],
           8 => [768 + 9, [90, 90, 90]] }
others.each_with_index do |(index, (id, color)), i|
  sheet = Bitmap.new(512, 512)
  sheet.fill_rect(sheet.rect, Color.new(*color))
  tilemap.bitmaps[index] = sheet
  map[i, 11, 0] = id
end
Graphics.update
snap = Graphics.snap_to_bitmap
others.each_with_index do |(index, (id, color)), i|
  check_equal(color, rgb(snap, i * 32 + 16, 11 * 32 + 16), "sheet #{index}, id #{id}")
end
others.each_with_index { |_, i| map[i, 11, 0] = cell_id(i, 11) }

# Scrolling with the map's wrap: the map is 17 cells wide.
tilemap.ox = 8
check_equal(cell_color(1, 0), screen_at(30, 5), 'ox 8')
tilemap.ox = -32
check_equal(cell_color(0, 0), screen_at(5, 5), 'cell -1 is map cell 16, a copy of column 0')
tilemap.ox = 32 * 17 + 32
check_equal(cell_color(1, 0), screen_at(5, 5), 'a whole map width further')
tilemap.ox = 0
tilemap.oy = 31
check_equal(cell_color(0, 1), screen_at(5, 5), 'oy 31')
tilemap.oy = -13 * 32
check_equal(cell_color(0, 0), screen_at(5, 5), 'oy a whole map height back')
tilemap.oy = 0

# The above layer: flag 0x10 at z 200, over a sprite at z 100; set_layer_z(1, 50) puts it under.
flags = Table.new(8192)
map[2, 2, 2] = b_id(5, 5)
flags[b_id(5, 5)] = 0x10
tilemap.flags = flags
check(tilemap.flags.equal?(flags))
white = Bitmap.new(32, 32)
white.fill_rect(white.rect, Color.new(255, 255, 255))
sprite = Sprite.new
sprite.bitmap = white
sprite.x = 64
sprite.y = 64
sprite.z = 100
check_equal(b_color(5, 5), screen_at(80, 80), 'the above tile covers the sprite')
tilemap.set_layer_z(1, 50)
check_equal([255, 255, 255], screen_at(80, 80), 'the above layer at z 50 is under it')
tilemap.set_layer_z(2, 500)
check_equal([255, 255, 255], screen_at(80, 80), 'layer 2 is ignored')
tilemap.set_layer_z(0, 150)
check_equal(cell_color(2, 2), screen_at(80, 80), 'the ground at z 150 covers the sprite')
tilemap.set_layer_z(0, 0)
sprite.dispose
map[2, 2, 2] = 0

# Water frames every 30 updates: 0, 64, 128, 64 pixels; waterfalls 0, 32, 64.
map[4, 1, 1] = 2048 + 47
map[6, 1, 1] = 2048 + 48 * 5
check_equal(WATER[0], screen_at(4 * 32 + 16, 48), 'water frame 0')
check_equal(FALL[0], screen_at(6 * 32 + 8, 48), 'waterfall frame 0')
30.times { tilemap.update }
check_equal(WATER[1], screen_at(4 * 32 + 16, 48), 'water frame 1 after 30 updates')
check_equal(FALL[1], screen_at(6 * 32 + 8, 48), 'waterfall frame 1')
60.times { tilemap.update }
check_equal(WATER[1], screen_at(4 * 32 + 16, 48), 'water back to 64 after 90')
check_equal(FALL[0], screen_at(6 * 32 + 8, 48), 'waterfall back to 0 after 90')
30.times { tilemap.update }
check_equal(WATER[0], screen_at(4 * 32 + 16, 48), 'water back to 0 after 120')
map[4, 1, 1] = 0
map[6, 1, 1] = 0

# Shadows: value 15 darkens the whole cell by half, 16 counts as 0.
map[1, 1, 3] = 15
map[3, 1, 3] = 16
shade = screen_at(48, 48)
check(cell_color(1, 1).zip(shade).all? { |c, s| (s - c / 2).abs <= 2 }, "shadowed #{shade}")
check_equal(cell_color(3, 1), screen_at(3 * 32 + 16, 48), 'shadow 16 is none')
map[1, 1, 3] = 0

# Flash cells: half of 120..240, added once under and once over the above layer.
flash = Table.new(17, 13)
flash[0, 0] = 0xF00
tilemap.flash_data = flash
check(tilemap.flash_data.equal?(flash))
reds = (0...32).map { tilemap.update; screen_at(5, 5)[0] }
base = cell_color(0, 0)[0]
check((reds.min - base - 120).abs <= 2 && (reds.max - base - 240).abs <= 2, "the red flash pulses #{reds.minmax}")
tilemap.flash_data = nil
check_equal(cell_color(0, 0), screen_at(5, 5))

# Index range of the sheets.
tilemap.bitmaps[9] = white
tilemap.bitmaps[-1] = white
check_equal(nil, tilemap.bitmaps[9])
check_equal(nil, tilemap.bitmaps[-1])
check_raises(TypeError) { tilemap.bitmaps[1] = nil }
check_equal(nil, Tilemap::BitmapArray.allocate[0])

# Visible, a disposed sheet, nil map data keeps the last picture.
tilemap.visible = false
check_equal(false, tilemap.visible)
check_equal([0, 0, 0], screen_at(5, 5), 'hidden')
tilemap.visible = true
tilemap.map_data = nil
check_equal(cell_color(0, 0), screen_at(5, 5), 'nil map data keeps the last picture')
tilemap.map_data = map
sheet_b.dispose
check_equal([0, 0, 0], screen_at(5, 5), 'a disposed sheet leaves its tiles transparent')

# In a viewport, and moved out of it.
b2 = Bitmap.new(512, 512)
b2.fill_rect(b2.rect, Color.new(30, 60, 90))
tilemap.bitmaps[5] = b2
view = Viewport.new(200, 100, 64, 64)
tilemap.viewport = view
check(tilemap.viewport.equal?(view))
check_equal([30, 60, 90], screen_at(210, 110), 'inside the viewport')
check_equal([0, 0, 0], screen_at(190, 110), 'clipped to it')
check_equal([0, 0, 0], screen_at(5, 5), 'not on the screen any more')
tilemap.viewport = nil
check_equal([30, 60, 90], screen_at(5, 5), 'back on the screen')
inner = Tilemap.new(view)
view.dispose
check(!inner.disposed?, 'a version 3 viewport leaves its tilemap alive')

tilemap.dispose
check(tilemap.disposed?)
check_raises(ZEPHError, 'disposed tilemap') { tilemap.oy = 1 }
check_raises(ZEPHError, 'disposed tilemap') { tilemap.bitmaps }
check_raises(ZEPHError, 'disposed tilemap') { tilemap.update }
check_equal(nil, tilemap.viewport)
check(tilemap.map_data.equal?(map))
finish_test
