# Saga::Cache: bitmaps by path, hue variants, tiles; disposed entries load again.
require 'fileutils'

def solid(w, h, color)
  b = Bitmap.new(w, h)
  b.fill_rect(0, 0, w, h, color)
  b
end

FileUtils.mkdir_p(%w[Graphics/Pictures Graphics/Characters Graphics/Tilesets Graphics/Animations])
solid(8, 6, Color.new(255, 0, 0)).save_png('Graphics/Pictures/red.png')
solid(8, 6, Color.new(255, 0, 0)).save_png('Graphics/Characters/red.png')
# A tileset of 8 x 2 tiles, each its own shade of blue.
tiles = Bitmap.new(256, 64)
16.times { |i| tiles.fill_rect(i % 8 * 32, i / 8 * 32, 32, 32, Color.new(0, 0, i * 16)) }
tiles.save_png('Graphics/Tilesets/tiles.png')
Runtime.reload_cache

empty = Saga::Cache.picture('')
check_equal([32, 32], [empty.width, empty.height], 'empty name')
check(empty.equal?(Saga::Cache.load_bitmap('Graphics/Pictures/', '')), 'cached under the folder path')

red = Saga::Cache.picture('red')
check_equal(8, red.width)
check(red.equal?(Saga::Cache.picture('red')), 'the same bitmap again')
red.dispose
again = Saga::Cache.picture('red')
check(!again.equal?(red) && !again.disposed?, 'a disposed bitmap loads again')

base = Saga::Cache.character('red', 0)
shifted = Saga::Cache.character('red', 180)
check(!shifted.equal?(base), 'a hue variant is a bitmap of its own')
check(shifted.equal?(Saga::Cache.character('red', 180)), 'the variant is cached')
check_equal(Color.new(255, 0, 0), base.get_pixel(0, 0), 'the base keeps its colour')
pixel = shifted.get_pixel(0, 0)
check(pixel.red < 64 && pixel.green > 128 && pixel.blue > 128, "hue 180 turns red cyan: #{pixel.inspect}")
shifted.dispose
rebuilt = Saga::Cache.character('red', 180)
check(!rebuilt.disposed? && rebuilt.get_pixel(0, 0).green > 128, 'a disposed variant is rebuilt')

# Tile 384 + 9 is the tileset's block at column 1, row 1.
tile = Saga::Cache.tile('tiles', 384 + 9, 0)
check_equal([32, 32], [tile.width, tile.height])
check_equal(Color.new(0, 0, 9 * 16), tile.get_pixel(16, 16), 'tile block')
check(tile.equal?(Saga::Cache.tile('tiles', 393, 0)), 'tiles are cached')
check(!tile.equal?(Saga::Cache.tile('tiles', 393, 30)), 'by hue too')

Saga::Cache.clear
check(!Saga::Cache.picture('red').equal?(again), 'clear forgets every bitmap')
check(!again.disposed?, 'without disposing them')
