# Play: a meadow with a river and a bridge on a tilemap, drawn from tile sheets the demo paints
# itself (grass, flowers and stones on sheet B, animated water on sheet A1). The arrow keys walk
# the character one cell at a time; water and stones block the way. The message window at the
# bottom tells what happens; the confirm key tells where you are; the cancel key opens the menu
# (Save, To Title, Close).
class DemoMapScene
  WIDTH = 30
  HEIGHT = 20
  CELL = 32
  START = { x: 3, y: 4, dir: 2, steps: 0 }.freeze
  BRIDGE = (14..15).freeze
  # dir4 values (the numeric keypad's arrows) and their steps.
  STEPS = { 2 => [0, 1], 4 => [-1, 0], 6 => [1, 0], 8 => [0, -1] }.freeze
  FRAMES_PER_STEP = 8

  def self.river_row(x) = 9 + (Math.sin(x / 3.0) * 1.5).round
  # The river runs across the map without a gap, one cell wide or more where it bends.
  def self.water?(x, y)
    !BRIDGE.cover?(x) && y.between?(*[river_row(x), river_row(x - 1)].minmax)
  end

  def self.stone?(x, y)
    !BRIDGE.cover?(x) && !water?(x, y) && (x * 5 + y) % 13 == 0 && [x, y] != [START[:x], START[:y]]
  end

  def self.passable?(x, y)
    x.between?(0, WIDTH - 1) && y.between?(0, HEIGHT - 1) && !water?(x, y) && !stone?(x, y)
  end

  def initialize(state)
    @state = state.dup
    @moving = 0
    @view = Viewport.new(0, 0, Graphics.width, Graphics.height)
    make_tilemap
    make_hero
    @message = Demo.window(0, Graphics.height - 96, Graphics.width, 3)
    @message.z = 50
    @menu = DemoCommandWindow.new('map menu', Graphics.width - 172, 12, 160, ['Save', 'To Title', 'Close'])
    @menu.window.z = 60
    @menu.visible = false
    say('Welcome to the meadow! The arrow keys walk.', 'Enter tells where you are;',
        'Escape opens the menu, where the game is saved.')
    Demo.play_music
    Demo.log("scene map: player at #{@state[:x]},#{@state[:y]}")
    place_hero
  end

  def update
    @tilemap.update
    return update_menu if @menu.window.visible

    if @moving > 0
      walk_on
    elsif Input.trigger?(Input::B)
      Demo.cursor_sound
      @menu.visible = true
      Demo.log('map menu open')
    elsif Input.trigger?(Input::C)
      say("You stand at #{@state[:x]}, #{@state[:y]}, after #{@state[:steps]} steps.")
    elsif (dir = Input.dir4) != 0
      try_step(dir)
    end
    place_hero
    self
  end

  private

  def update_menu
    case @menu.update
    when 'Save' then save
    when 'To Title'
      dispose
      return DemoTitleScene.new
    when 'Close', :cancel then @menu.visible = false
    end
    self
  end

  def save
    @menu.visible = false
    if DemoSave.save(@state)
      say('The game was saved.', "Continue on the title goes on from #{@state[:x]}, #{@state[:y]}.")
    else
      say('The game could not be saved (see the log).')
    end
  end

  def try_step(dir)
    @state[:dir] = dir
    dx, dy = STEPS[dir]
    x, y = @state[:x] + dx, @state[:y] + dy
    if DemoMapScene.passable?(x, y)
      @state[:x], @state[:y] = x, y
      @state[:steps] += 1
      @moving = FRAMES_PER_STEP
    elsif DemoMapScene.water?(x, y)
      say('The river is too deep here.', 'There is a bridge further on.')
    else
      say('A stone blocks the way.')
    end
  end

  def walk_on
    @moving -= 1
    Demo.log("player at #{@state[:x]},#{@state[:y]}") if @moving == 0
  end

  # Where the character stands in pixels: between cells while it walks.
  def hero_position
    dx, dy = STEPS[@state[:dir]]
    back = @moving * CELL / FRAMES_PER_STEP
    [@state[:x] * CELL - dx * back, @state[:y] * CELL - dy * back]
  end

  # The view follows the character and stops at the map's edges.
  def place_hero
    px, py = hero_position
    ox = (px - Graphics.width / 2 + CELL / 2).clamp(0, WIDTH * CELL - Graphics.width)
    oy = (py - (Graphics.height - 96) / 2 + CELL / 2).clamp(0, HEIGHT * CELL - Graphics.height + 96)
    @tilemap.ox, @tilemap.oy = ox, oy
    @hero.x = px - ox + 4
    @hero.y = py - oy - (@moving.odd? ? 2 : 0)
    @hero.src_rect.set([2, 4, 6, 8].index(@state[:dir]) * 24, 0, 24, 32)
  end

  def say(*lines)
    c = @message.contents
    c.clear
    lines.each_with_index { |l, i| c.draw_text(6, i * 24, c.width - 12, 24, l) }
    Demo.log("message: #{lines.join(' ')}")
  end

  def make_tilemap
    @tilemap = Tilemap.new(@view)
    @tilemap.bitmaps[0] = DemoMapScene.sheet_a1
    @tilemap.bitmaps[5] = DemoMapScene.sheet_b
    map = Table.new(WIDTH, HEIGHT, 4)
    WIDTH.times do |x|
      HEIGHT.times do |y|
        # Pattern 47 of a water tile draws a whole water cell.
        map[x, y, 0] = DemoMapScene.water?(x, y) ? 2048 + 47 : (x * 7 + y * 3) % 11 == 0 ? 2 : 1
        map[x, y, 2] = 3 if DemoMapScene.stone?(x, y)
      end
    end
    @tilemap.map_data = map
  end

  # Four looks of the character, one a direction (down, left, right, up), side by side.
  def make_hero
    b = Bitmap.new(96, 32)
    4.times do |i|
      b.fill_rect(i * 24 + 4, 12, 16, 18, Color.new(200, 60, 60))
      b.fill_rect(i * 24 + 6, 0, 12, 12, Color.new(250, 210, 170))
    end
    eye = Color.new(30, 30, 30)
    b.fill_rect(8, 5, 2, 3, eye)
    b.fill_rect(14, 5, 2, 3, eye)
    b.fill_rect(24 + 7, 5, 2, 3, eye)
    b.fill_rect(48 + 15, 5, 2, 3, eye)
    @hero = Sprite.new(@view)
    @hero.bitmap = b
    @hero.z = 10
  end

  def self.sheet_b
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

  def self.sheet_a1
    sheet = Bitmap.new(512, 384)
    3.times do |f|
      sheet.fill_rect(64 * f, 0, 64, 96, Color.new(40, 90 + 15 * f, 200))
      4.times { |k| sheet.fill_rect(64 * f + 10 + 12 * k, 20 + 10 * ((k + f) % 3), 10, 2, Color.new(170, 210, 255)) }
    end
    sheet
  end

  def dispose
    @menu.dispose
    @message.contents.dispose
    @message.dispose
    @hero.bitmap.dispose
    @hero.dispose
    @tilemap.bitmaps[0].dispose
    @tilemap.bitmaps[5].dispose
    @tilemap.dispose
    @view.dispose
  end
end

# The save: the player's place in a plain file of the game folder. save_data writes it beside
# the old one and puts it in place only once it is complete, so a failed save never loses the
# last good one.
module DemoSave
  module_function

  def save(state)
    save_data(state, Demo::SAVE_FILE)
    Demo.log("saved to #{Demo::SAVE_FILE}: player at #{state[:x]},#{state[:y]}")
    true
  rescue SystemCallError, IOError => e
    Demo.log("saving failed: #{e.message}")
    false
  end

  # nil (with a log line) for a save that is missing, damaged or from a different map.
  def load
    state = File.open(Demo::SAVE_FILE, 'rb') { |f| Marshal.load(f) }
    raise TypeError, 'not a save of this demo' unless valid?(state)

    Demo.log("loaded #{Demo::SAVE_FILE}: player at #{state[:x]},#{state[:y]}")
    state
  rescue StandardError => e
    Demo.buzzer_sound
    Demo.log("the save cannot be read: #{e.message}")
    nil
  end

  def valid?(state)
    state.is_a?(Hash) && %i[x y dir steps].all? { |k| state[k].is_a?(Integer) } &&
      DemoMapScene::STEPS.key?(state[:dir]) && DemoMapScene.passable?(state[:x], state[:y])
  end
end
