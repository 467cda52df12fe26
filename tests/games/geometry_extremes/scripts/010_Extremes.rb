# Every position, offset, size and zoom of a drawable set to the extremes scripts can pass: the
# Integer range the setters take, and the wider one a Float converts to. Each frame must draw with
# no arithmetic fault (the sanitizer build stops at the first), and a drawable that opposite
# extremes bring back onto the screen must still show there.
CASE = File.read('zeph.ini')[/^Title=Extreme geometry: (\w+)/, 1]
VERSION = defined?(ZEPHReset) ? 3 : 1

LOW = -2**30
HIGH = 2**30 - 1
FLOAT_LOW = -2_147_483_648.0
FLOAT_HIGH = 2_147_483_647.0
COORDS = [LOW, HIGH, FLOAT_LOW, FLOAT_HIGH, -1, 0].freeze
SIZES = [LOW, HIGH, FLOAT_LOW, FLOAT_HIGH, 0, 1, 100].freeze
ZOOMS = [1.0, 0.0, -1.0, 1e-30, 1e30, -1e30, Float::INFINITY, -Float::INFINITY, Float::NAN].freeze
RED = Color.new(255, 0, 0)

Graphics.frame_rate = 1000

def frame
  Graphics.update
end

def rgb_at(x, y)
  shot = Graphics.snap_to_bitmap
  c = shot.get_pixel(x, y)
  shot.dispose
  [c.red, c.green, c.blue].map(&:to_i)
end

def red_at?(x, y)
  rgb_at(x, y) == [255, 0, 0]
end

def red_bitmap(w, h)
  b = Bitmap.new(w, h)
  b.fill_rect(0, 0, w, h, RED)
  b
end

# Viewports at the extremes, scrolled to the extremes, and one at a plain place.
def extreme_viewports
  ends = [LOW, HIGH, FLOAT_LOW, FLOAT_HIGH]
  views = (ends + [0]).product([FLOAT_LOW, FLOAT_HIGH, 100]).map { |pos, size| Viewport.new(pos, pos, size, size) }
  views.each_with_index { |v, i| v.ox = ends[i % 4]; v.oy = ends[(i / 4) % 4] }
  views << Viewport.new(0, 0, 100, 100)
end

# A viewport reaching over the screen from far left and above, scrolled to `scroll`.
def covering_viewport(scroll)
  v = Viewport.new(LOW, LOW, FLOAT_HIGH, FLOAT_HIGH)
  v.ox = v.oy = scroll
  v
end

# The values a drawable in one of those viewports is moved through.
FEW = [LOW, FLOAT_LOW, FLOAT_HIGH].freeze

# Each pair of values for the two named setters, a frame each.
def pairs(object, a, b, values = COORDS)
  values.each do |u|
    values.each do |v|
      object.send("#{a}=", u)
      object.send("#{b}=", v)
      frame
    end
  end
end

def each_z(object)
  [LOW, HIGH, FLOAT_LOW, FLOAT_HIGH].each do |z|
    object.z = z
    frame
  end
  object.z = 0
end

def sprite_case
  s = Sprite.new
  s.bitmap = red_bitmap(8, 8)
  pairs(s, :x, :ox)
  pairs(s, :y, :oy)
  s.x = s.y = FLOAT_HIGH
  s.ox = s.oy = FLOAT_LOW
  # Stored as floats, read back as the nearest int.
  check_equal([2_147_483_647, -2_147_483_648], [s.x, s.ox], 'the far ends read back')
  ZOOMS.each do |z|
    s.zoom_x = s.zoom_y = z
    s.bush_depth = HIGH
    frame
    s.wave_amp = 4
    frame
    s.wave_amp = 0
  end
  s.zoom_x = s.zoom_y = 1.0
  s.bush_depth = 0
  [[LOW, LOW, HIGH, HIGH], [FLOAT_HIGH, FLOAT_HIGH, FLOAT_HIGH, FLOAT_HIGH],
   [FLOAT_LOW, FLOAT_LOW, FLOAT_LOW, FLOAT_LOW], [HIGH, LOW, FLOAT_HIGH, FLOAT_LOW]].each do |r|
    s.src_rect.set(*r)
    frame
  end
  s.src_rect.set(0, 0, 8, 8)
  [LOW, HIGH, FLOAT_LOW, FLOAT_HIGH].each do |amp|
    s.wave_amp = amp
    s.wave_length = amp
    s.wave_speed = amp
    s.update
    frame
  end
  s.wave_amp = 0
  each_z(s)

  # A parent far out on one side and its child far out on the other.
  parent = Sprite.new
  parent.bitmap = red_bitmap(8, 8)
  parent.add_child(s)
  [[FLOAT_HIGH, FLOAT_LOW], [FLOAT_LOW, FLOAT_HIGH], [HIGH, LOW]].each do |pp, cp|
    parent.x = parent.y = pp
    parent.ox = parent.oy = cp
    s.x = s.y = cp
    s.ox = s.oy = pp
    frame
  end
  parent.dispose

  extreme_viewports.each do |v|
    t = Sprite.new(v)
    t.bitmap = s.bitmap
    pairs(t, :x, :ox, FEW)
    t.dispose
    v.dispose
  end

  # Opposite extremes that add up to a place on the screen: the sprite is drawn, not culled.
  s.dispose
  v = Viewport.new(0, 0, 640, 480)
  v.ox = v.oy = FLOAT_HIGH
  on = Sprite.new(v)
  on.bitmap = red_bitmap(40, 40)
  on.x = on.y = 2.0**30
  on.ox = on.oy = -2.0**30
  frame
  check(red_at?(10, 10), 'a sprite brought back by opposite extremes is drawn')
end

def viewport_case
  extreme_viewports.each do |v|
    s = Sprite.new(v)
    s.bitmap = red_bitmap(8, 8)
    v.tone = Tone.new(10, 0, 0, 100)
    v.color = Color.new(0, 0, 255, 10)
    frame
    v.flash(Color.new(0, 255, 0), 2)
    v.update
    frame
    v.snap_to_bitmap.dispose rescue nil
    each_z(v)
    s.dispose
    v.dispose
  end
  v = Viewport.new(0, 0, 100, 100)
  SIZES.each do |a|
    SIZES.each do |b|
      v.rect.set(a, b, a, b)
      frame
    end
  end
  [[LOW, HIGH], [FLOAT_LOW, FLOAT_HIGH], [0, FLOAT_HIGH], [FLOAT_HIGH, 0]].each do |w, h|
    check_raises(ArgumentError) { Graphics.resize_screen(w, h) }
  end
  # From inside the screen to the end of the range: its colour lies over all it shows.
  far = Viewport.new(10, 10, FLOAT_HIGH, FLOAT_HIGH)
  far.color = Color.new(0, 0, 255)
  under = Sprite.new(far)
  under.bitmap = red_bitmap(100, 100)
  frame
  check_equal([0, 0, 255], rgb_at(20, 20), 'the colour of a viewport reaching the end of the range')
  under.dispose
  far.dispose
  v.rect.set(FLOAT_HIGH, FLOAT_HIGH, 100, 100)
  v.ox = v.oy = FLOAT_HIGH
  s = Sprite.new(v)
  s.bitmap = red_bitmap(100, 100)
  frame
  check(!red_at?(10, 10), 'a viewport far off the screen draws nothing there')
  # Reaching over the screen, scrolled so far that the sprite's own offset brings it back.
  v.rect.set(LOW, LOW, FLOAT_HIGH, FLOAT_HIGH)
  v.ox = v.oy = FLOAT_HIGH
  s.x = s.y = FLOAT_HIGH
  s.ox = s.oy = LOW
  frame
  check(red_at?(10, 10), 'a viewport reaching over the screen draws its sprite')
end

def plane_case
  plane_in = ->(v, values) do
    pl = Plane.new(v)
    pl.bitmap = red_bitmap(16, 16)
    pairs(pl, :ox, :oy, values)
    ZOOMS.each do |z|
      pl.zoom_x = z
      pl.zoom_y = ZOOMS[-1]
      frame
      pl.zoom_y = z
      frame
    end
    pl.zoom_x = pl.zoom_y = 1.0
    each_z(pl)
    pl
  end
  plane_in.call(nil, COORDS).dispose
  extreme_viewports.each do |v|
    plane_in.call(v, FEW).dispose
    v.dispose
  end
  pl = plane_in.call(nil, FEW)
  pl.ox = pl.oy = FLOAT_LOW
  frame
  check(red_at?(10, 10), 'a plane scrolled to the end of the range still covers the screen')
end

def skin
  b = Bitmap.new(192, 128)
  b.fill_rect(0, 0, 192, 128, Color.new(0, 0, 255))
  b.fill_rect(0, 0, 128, 128, RED)
  b
end

def window_in(v)
  # The version-3 window takes its viewport only through viewport=.
  w = VERSION == 3 ? Window.new : Window.new(v)
  w.viewport = v if VERSION == 3
  w.windowskin = skin
  w.contents = Bitmap.new(64, 64)
  w.active = true
  w.pause = true
  w.stretch = false if VERSION == 1
  w
end

def window_case
  windows = [window_in(nil)] + extreme_viewports.map { |v| window_in(v) }
  windows += FEW.map { |a| Window.new(a, a, FLOAT_HIGH, FLOAT_HIGH) } if VERSION == 3
  windows.each_with_index do |w, i|
    pairs(w, :x, :ox, i.zero? ? COORDS : FEW)
    pairs(w, :y, :oy, i.zero? ? COORDS : FEW)
    pairs(w, :width, :height, i.zero? ? SIZES : FEW)
    w.width = w.height = 100
    [[LOW, LOW, HIGH, HIGH], [FLOAT_LOW, FLOAT_LOW, FLOAT_HIGH, FLOAT_HIGH],
     [FLOAT_HIGH, FLOAT_HIGH, FLOAT_LOW, FLOAT_LOW], [0, 0, FLOAT_HIGH, FLOAT_HIGH]].each do |r|
      w.cursor_rect.set(*r)
      w.update
      frame
    end
    if VERSION > 1
      FEW.each { |a| FEW.each { |b| w.move(a, b, b, a); frame } }
      pairs(w, :padding, :padding_bottom, i.zero? ? SIZES : FEW)
      [LOW, HIGH, FLOAT_LOW, FLOAT_HIGH, 0, 255].each do |o|
        w.openness = o
        frame
      end
      w.padding = 12
      w.padding_bottom = 12
    end
    each_z(w)
    w.dispose
  end
  # Reaching over the screen from a viewport scrolled far away: its contents are brought back.
  w = window_in(covering_viewport(FLOAT_HIGH))
  w.contents = red_bitmap(64, 64)
  w.x = w.y = FLOAT_HIGH
  w.width = w.height = FLOAT_HIGH
  w.ox = w.oy = LOW
  frame
  check(red_at?(40, 40), 'a window as large as the range shows its contents')
end

def tilemap_in(v)
  t = Tilemap.new(v)
  map = Table.new(4, 4, 3)
  if VERSION == 1
    tileset = Bitmap.new(256, 64)
    tileset.fill_rect(0, 0, 256, 64, RED)
    t.tileset = tileset
    4.times { |x| 4.times { |y| map[x, y, 0] = 384 + (x + y) % 8; map[x, y, 1] = 385 } }
    pri = Table.new(400)
    pri[385] = 1
    t.priorities = pri
    t.autotiles[0] = red_bitmap(96, 128)
    map[0, 0, 2] = 48
  else
    sheet = red_bitmap(512, 512)
    9.times { |i| t.bitmaps[i] = sheet }
    4.times { |x| 4.times { |y| map[x, y, 0] = 1 + (x + y) % 8; map[x, y, 2] = 2 } }
    flags = Table.new(8192)
    flags[2] = 0x10
    t.flags = flags
  end
  t.map_data = map
  flash = Table.new(4, 4)
  flash[1, 1] = 0xf00
  t.flash_data = flash
  t
end

def tilemap_case
  maps = [tilemap_in(nil)] + extreme_viewports.map { |v| tilemap_in(v) }
  maps.each_with_index do |t, i|
    pairs(t, :ox, :oy, i.zero? ? COORDS : FEW)
    t.update
    t.dispose
  end
  t = tilemap_in(nil)
  t.ox = t.oy = FLOAT_LOW
  frame
  check(red_at?(10, 10), 'a map scrolled to the end of the range wraps onto the screen')
end

def geometry_case
  geometries = [Geometry.new] + extreme_viewports.map { |v| Geometry.new(v) }
  geometries.each_with_index do |g, i|
    g.triangles = 2
    values = i.zero? ? COORDS : FEW
    values.each do |a|
      values.each do |b|
        3.times { |k| g.set_point_position(0, k, a, b); g.set_point_position(1, k, b, a) }
        frame
      end
    end
    each_z(g)
    g.dispose
  end
  g = Geometry.new(covering_viewport(LOW))
  g.set_point_position(0, 0, 0, 0)
  g.set_point_position(0, 1, 100, 0)
  g.set_point_position(0, 2, 0, 100)
  g.set_point_color(0, 0, RED)
  g.set_point_color(0, 1, RED)
  g.set_point_color(0, 2, RED)
  frame
  check(red_at?(10, 10), 'a triangle brought back by opposite extremes is drawn')
end

# Bitmap drawing at the extremes (its methods take Integers only): rectangles and points anywhere
# in the range touch only the bitmap's own pixels, text included in every alignment.
def bitmap_case
  b = Bitmap.new(64, 64)
  src = red_bitmap(8, 8)
  b.font.size = 16
  ints = [LOW, HIGH, -1, 0]
  ints.each do |x|
    (ints + [1, 100]).each do |w|
      b.fill_rect(x, x, w, w, RED)
      b.clear_rect(x, 0, w, 8)
      b.gradient_fill_rect(x, 0, w, w, RED, RED, true)
      b.blt(x, x, src, Rect.new(x, x, w, w))
      b.stretch_blt(Rect.new(x, x, w, w), src, Rect.new(0, 0, 8, 8))
      3.times { |align| b.draw_text(x, x, w, w, 'Wy', align) }
      b.set_pixel(x, x, RED)
      b.get_pixel(x, w)
    end
  end
  b.clear
  b.draw_text(HIGH, 0, HIGH, 64, 'W', 2)
  b.draw_text(HIGH, 0, HIGH, 64, 'W', 1)
  check(b.get_pixel(32, 32).alpha.zero?, 'text placed past the end of the range draws nothing')
  b.draw_text(LOW / 2, 0, -LOW / 2 + 64, 64, 'W', 2)
  check((0...64).any? { |x| (0...64).any? { |y| b.get_pixel(x, y).alpha > 0 } },
        'text right-aligned in a rectangle from the far left to the bitmap draws')
  b.dispose
  src.dispose
end

case CASE
when 'sprite' then sprite_case
when 'viewport' then viewport_case
when 'plane' then plane_case
when 'window', 'window_qo' then window_case
when 'tilemap', 'tilemap_qo' then tilemap_case
when 'geometry' then geometry_case
when 'bitmap' then bitmap_case
else check(false, "no case #{CASE.inspect}")
end
finish_test
