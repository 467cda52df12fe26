# What differs in version 2: passages in place of flags, table tiles by their place in the A2
# sheet, no shadow layer.
def screen_at(x, y)
  Graphics.update
  c = Graphics.snap_to_bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

tilemap = Tilemap.new
check(tilemap.respond_to?(:passages) && tilemap.respond_to?(:passages=))
check(!tilemap.respond_to?(:flags), 'version 2 has passages, not flags')
passages = Table.new(8192)
check_equal(passages, (tilemap.passages = passages))
check(tilemap.passages.equal?(passages))

sheet_b = Bitmap.new(512, 512)
sheet_b.fill_rect(sheet_b.rect, Color.new(0, 0, 200))
sheet_a2 = Bitmap.new(512, 384)
sheet_a2.fill_rect(sheet_a2.rect, Color.new(200, 100, 0))
tilemap.bitmaps[5] = sheet_b
tilemap.bitmaps[1] = sheet_a2
map = Table.new(8, 8, 4)
8.times { |x| 8.times { |y| map[x, y, 0] = 1 } }
map[2, 2, 1] = 2816 + 336 + 12 # the eighth block of a row: a table, both legs
map[5, 2, 1] = 2816 + 12       # the first block: floor, no legs
map[1, 1, 3] = 15              # no shadow layer in version 2
tilemap.map_data = map
check_equal([200, 100, 0], screen_at(2 * 32 + 16, 2 * 32 + 16), 'the table top')
check_equal([200, 100, 0], screen_at(2 * 32 + 8, 3 * 32 + 4), 'its legs reach into the cell below')
check_equal([0, 0, 200], screen_at(2 * 32 + 8, 3 * 32 + 12), 'by 8 pixels')
check_equal([0, 0, 200], screen_at(5 * 32 + 8, 3 * 32 + 4), 'a floor tile has no legs')
check_equal([0, 0, 200], screen_at(48, 48), 'layer 3 is no shadow')

# Passage bit 0x10 puts a tile above sprites at z 100.
passages[1] = 0x10
white = Bitmap.new(32, 32)
white.fill_rect(white.rect, Color.new(255, 255, 255))
sprite = Sprite.new
sprite.bitmap = white
sprite.z = 100
sprite.x = sprite.y = 200
check_equal([0, 0, 200], screen_at(210, 210), 'above the sprite')
passages[1] = 0
check_equal([255, 255, 255], screen_at(210, 210), 'below it again')
tilemap.passages = nil
check_equal(nil, tilemap.passages)
tilemap.dispose
check_raises(ZEPHError, 'disposed tilemap') { tilemap.passages = passages }
finish_test
