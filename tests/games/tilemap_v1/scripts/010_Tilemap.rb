# The version-1 tilemap drawn from a tileset of uniquely coloured tiles: placement, priorities
# against sprites, autotile frames, scrolling with the map's wrap, flash cells and viewports.
def tile_color(tx, ty)
  Color.new(20 + tx * 28, 40 + ty * 60, 90)
end

def rgb(bitmap, x, y)
  c = bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

def rgb_of(color)
  [color.red.to_i, color.green.to_i, color.blue.to_i]
end

def screen_at(x, y)
  Graphics.update
  rgb(Graphics.snap_to_bitmap, x, y)
end

tileset = Bitmap.new(256, 96)
3.times do |ty|
  8.times { |tx| tileset.fill_rect(tx * 32, ty * 32, 32, 32, tile_color(tx, ty)) }
end

# A 20 x 15 map: cell (x, y) shows tile (x % 8, y % 3).
map = Table.new(20, 15, 3)
20.times { |x| 15.times { |y| map[x, y, 0] = 384 + (y % 3) * 8 + x % 8 } }

tilemap = Tilemap.new
check_equal(nil, tilemap.tileset)
check_equal(true, tilemap.visible)
check_equal([0, 0], [tilemap.ox, tilemap.oy])
check(tilemap.autotiles.is_a?(TilemapAutotiles))
check(tilemap.respond_to?(:dispose_alias_))
check_equal(nil, tilemap.viewport)
check_equal([0, 0, 0], screen_at(10, 10), 'nothing before a tileset and a map')
check_equal(tileset, (tilemap.tileset = tileset))
check_equal([0, 0, 0], screen_at(10, 10), 'nothing without a map')
tilemap.map_data = map
check(tilemap.map_data.equal?(map))

# Every tile at its place.
Graphics.update
snap = Graphics.snap_to_bitmap
[[0, 0], [1, 0], [7, 0], [8, 0], [3, 1], [5, 2], [19, 14], [2, 4]].each do |x, y|
  check_equal(rgb_of(tile_color(x % 8, y % 3)), rgb(snap, x * 32 + 16, y * 32 + 16), "cell #{x}, #{y}")
  check_equal(rgb_of(tile_color(x % 8, y % 3)), rgb(snap, x * 32 + 1, y * 32 + 30), "cell #{x}, #{y} corner")
end

# Ids below 48 draw nothing; a second layer draws over the first.
map[1, 1, 0] = 47
check_equal([0, 0, 0], screen_at(48, 48), 'id 47 is empty')
map[1, 1, 1] = 384 + 7
check_equal(rgb_of(tile_color(7, 0)), screen_at(48, 48), 'layer 1 over an empty layer 0')
map[1, 1, 0] = 384

# Scrolling: ox moves left, oy up; a map smaller than the window repeats.
tilemap.ox = 16
check_equal(16, tilemap.ox)
check_equal(rgb_of(tile_color(1, 0)), screen_at(20, 5), 'ox 16 shows the second cell at x 16')
tilemap.ox = -32
check_equal(rgb_of(tile_color(19 % 8, 0)), screen_at(5, 5), 'cell -1 is map cell 19')
tilemap.ox = 0
tilemap.oy = 32 * 15
check_equal(rgb_of(tile_color(0, 0)), screen_at(5, 5), 'a whole map height down shows row 0 again')
tilemap.oy = 0

# Priorities: a tile with priority 1 in row 2 sorts at z (2 + 1 + 1) x 32 = 128 against sprites.
priorities = Table.new(400)
priorities[384 + 9] = 1
tilemap.priorities = priorities
check(tilemap.priorities.equal?(priorities))
map[4, 2, 1] = 384 + 9
sprite_bitmap = Bitmap.new(32, 32)
sprite_bitmap.fill_rect(sprite_bitmap.rect, Color.new(255, 255, 255))
sprite = Sprite.new
sprite.bitmap = sprite_bitmap
sprite.x = 128
sprite.y = 64
sprite.z = 100
check_equal(rgb_of(tile_color(1, 1)), screen_at(140, 80), 'the priority tile covers a sprite at z 100')
sprite.z = 129
check_equal([255, 255, 255], screen_at(140, 80), 'a sprite at z 129 covers the priority tile')
tilemap.oy = 8
sprite.z = 119
check_equal(rgb_of(tile_color(1, 1)), screen_at(140, 80), 'oy lowers the row z by as much')
sprite.z = 121
check_equal([255, 255, 255], screen_at(140, 80), 'z 121 is above a row at 120')
tilemap.oy = 0
sprite.dispose
# Priorities out of range hide the tile.
[-1, 6, -300, 32000].each do |p|
  priorities[384 + 9] = p
  check_equal(rgb_of(tile_color(4, 2)), screen_at(140, 80), "priority #{p} hides the tile")
end
priorities[384 + 9] = 5
check_equal(rgb_of(tile_color(1, 1)), screen_at(140, 80), 'priority 5 draws')
# Nil only stores: the tall tile (z 256) stays over a sprite until the next rebuild, also after
# the old table is collected.
under = Sprite.new
under.bitmap = sprite_bitmap
under.x, under.y, under.z = 128, 64, 200
check_equal(rgb_of(tile_color(1, 1)), screen_at(140, 80), 'the tall tile covers a sprite at z 200')
tilemap.priorities = nil
check_equal(nil, tilemap.priorities)
priorities = nil
GC.start
check_equal(rgb_of(tile_color(1, 1)), screen_at(140, 80), 'priorities = nil keeps the last picture')
map[0, 0, 2] = 0
check_equal([255, 255, 255], screen_at(140, 80), 'the next map change makes every tile ground')
under.dispose
map[4, 2, 1] = 0
# A nil map hides the map at the next frame; the same table brings it back.
tilemap.map_data = nil
check_equal(nil, tilemap.map_data)
check_equal([0, 0, 0], screen_at(16, 16), 'map_data = nil hides the map')
tilemap.map_data = map
check_equal(rgb_of(tile_color(0, 0)), screen_at(16, 16), 'and the map comes back')

# Autotiles: four frames, 96 pixels apart, of distinct colours; pattern 47 shows frame f's top-left
# 32 x 32 block.
frames = [Color.new(250, 0, 0), Color.new(0, 250, 0), Color.new(0, 0, 250), Color.new(250, 250, 0)]
auto = Bitmap.new(384, 128)
4.times { |f| auto.fill_rect(96 * f, 0, 96, 128, frames[f]) }
check_equal(tilemap.autotiles, (tilemap.autotiles[0] = auto) && tilemap.autotiles)
check(tilemap.autotiles[0].equal?(auto))
map[2, 0, 1] = 48 + 47
check_equal([250, 0, 0], screen_at(80, 16), 'autotile frame 0')
17.times { tilemap.update }
check_equal([0, 250, 0], screen_at(80, 16), 'frame 1 after 17 updates')
32.times { tilemap.update }
check_equal([250, 250, 0], screen_at(80, 16), 'frame 3 after 49 updates')
auto.dispose
check_equal(rgb_of(tile_color(2, 0)), screen_at(80, 16), 'a disposed autotile is skipped')
single = Bitmap.new(32, 32)
single.fill_rect(single.rect, Color.new(10, 200, 30))
tilemap.autotiles[6] = single
map[2, 0, 1] = 7 * 48 + 5
check_equal([10, 200, 30], screen_at(80, 16), 'a one-tile autotile fills the cell')
map[2, 0, 1] = 0

# Slots outside 0..6 are left alone.
tilemap.autotiles[7] = single
tilemap.autotiles[-1] = single
check_equal(nil, tilemap.autotiles[7])
check_equal(nil, tilemap.autotiles[-1])
check_raises(TypeError) { tilemap.autotiles[0] = nil }
check_raises(TypeError) { tilemap.map_data = 3 }
check_raises(ArgumentError, "wrong number of arguments (2 for 1)") { tilemap.send(:ox=, 1, 2) }
check_equal(nil, TilemapAutotiles.allocate[0])

# Flash cells pulse between alpha 60 and 120, added onto the tile.
flash = Table.new(20, 15)
flash[0, 0] = 0xF00
tilemap.flash_data = flash
check(tilemap.flash_data.equal?(flash))
base = rgb_of(tile_color(0, 0))
reds = (0...32).map { tilemap.update; screen_at(16, 16) }
first = reds[0]
check_equal([base[0] + 60, base[0] + 120], reds.map(&:first).minmax, 'the pulse runs from 60 to 120')
check_equal(reds, (0...32).map { tilemap.update; screen_at(16, 16) }, 'and repeats every 32 updates')
check_equal(base[1..2], first[1..2], 'red only')
check_equal(rgb_of(tile_color(1, 0)), screen_at(48, 16), 'other cells do not flash')
tilemap.flash_data = nil
check_equal(base, screen_at(16, 16))

# Visibility, layer z and disposal of the tileset.
tilemap.visible = false
check_equal([0, 0, 0], screen_at(16, 16), 'hidden')
tilemap.visible = 1
check_equal(true, tilemap.visible, 'any other value is true')
tilemap.set_layer_z(1000, 5)
tilemap.set_layer_z(-1, 50)
back = Sprite.new
back.bitmap = sprite_bitmap
back.z = 40
check_equal(rgb_of(tile_color(0, 0)), screen_at(16, 16), 'ground at z 50 covers a sprite at z 40')
back.dispose
tileset.dispose
check_equal([0, 0, 0], screen_at(16, 16), 'a disposed tileset draws nothing')
tileset = Bitmap.new(256, 32)
tileset.fill_rect(tileset.rect, Color.new(70, 80, 90))
tilemap.tileset = tileset
check_equal([70, 80, 90], screen_at(16, 16), 'a new tileset brings the map back')
check_equal([0, 0, 0], screen_at(16, 48 + 16), 'rows the tileset lacks draw nothing')

# A tilemap in a viewport: placed at the viewport, clipped to it, moved by its origin.
view = Viewport.new(100, 100, 64, 64)
inner = Tilemap.new(view)
check(inner.viewport.equal?(view))
inner.tileset = tileset
inner.map_data = Table.new(4, 4)
inner.map_data[0, 0] = 384
tilemap.visible = false
check_equal([70, 80, 90], screen_at(110, 110), 'inside the viewport')
check_equal([0, 0, 0], screen_at(90, 110), 'left of the viewport')
view.ox = 40
check_equal([0, 0, 0], screen_at(110, 110), 'scrolled by the viewport origin')
view.ox = 128
check_equal([70, 80, 90], screen_at(110, 110), 'the next repeat of the 4-cell map')
view.dispose
check(inner.disposed?, 'a version 1 viewport disposes its tilemap')

# Far more quads than one 16-bit index range reaches (21 x 17 cells, 19 layers of four autotile
# quarters under one tileset tile): every cell shows its top layer.
deep = Table.new(21, 17, 20)
21.times { |x| 17.times { |y| 19.times { |l| deep[x, y, l] = 48 + 47 }; deep[x, y, 19] = 385 } }
sheet = Bitmap.new(256, 32)
sheet.fill_rect(32, 0, 32, 32, Color.new(200, 30, 160))
quarters = Bitmap.new(96, 128)
quarters.fill_rect(quarters.rect, Color.new(0, 90, 0))
big = Tilemap.new
big.tileset = sheet
big.autotiles[0] = quarters
big.map_data = deep
Graphics.update
snap = Graphics.snap_to_bitmap
[[0, 0], [10, 8], [19, 14], [12, 3]].each do |x, y|
  check_equal([200, 30, 160], rgb(snap, x * 32 + 16, y * 32 + 16), "deep cell #{x}, #{y}")
end
big.dispose

tilemap.dispose
check(tilemap.disposed?)
check_raises(ZEPHError, 'disposed tilemap') { tilemap.ox = 3 }
check_raises(ZEPHError, 'disposed tilemap') { tilemap.update }
check_raises(ZEPHError, 'disposed tilemap') { tilemap.autotiles }
check_raises(ZEPHError, 'disposed tilemap') { tilemap.viewport }
check(tilemap.tileset.equal?(tileset), 'kept values read after disposal')
check_raises(ZEPHError) { Tilemap.allocate.ox }
finish_test
