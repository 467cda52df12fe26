# A menu window over a scrolling plane: a skin drawn by the script, a list of entries as text in
# the window's contents and a blinking cursor that Up and Down move. It animates from inside
# Graphics.update, so the main loop needs to know nothing of it.
module DemoMenu
  ENTRIES = ['New game', 'Continue', 'Options', 'Credits', 'Quit'].freeze
  LINE = 22

  # The 128 x 128 skin: background layer, a faint pattern, the frame, the cursor and the arrows.
  def self.skin
    b = Bitmap.new(128, 128)
    b.fill_rect(0, 0, 64, 64, Color.new(30, 50, 110))
    b.fill_rect(0, 64, 64, 64, Color.new(255, 255, 255, 20))
    frame = Color.new(220, 220, 240)
    b.fill_rect(64, 0, 64, 2, frame)
    b.fill_rect(64, 62, 64, 2, frame)
    b.fill_rect(64, 0, 2, 64, frame)
    b.fill_rect(126, 0, 2, 64, frame)
    b.fill_rect(64, 64, 32, 32, Color.new(255, 255, 255, 160))
    b.fill_rect(66, 66, 28, 28, Color.new(255, 255, 255, 60))
    b.fill_rect(88, 40, 16, 8, frame)
    b
  end

  def self.setup
    @plane = Plane.new
    tile = Bitmap.new(32, 32)
    tile.fill_rect(0, 0, 32, 32, Color.new(25, 25, 45))
    tile.fill_rect(0, 0, 16, 16, Color.new(35, 35, 60))
    tile.fill_rect(16, 16, 16, 16, Color.new(35, 35, 60))
    @plane.bitmap = tile
    @plane.z = -5
    @plane.opacity = 70
    @window = Window.new(300, 64, 160, ENTRIES.size * LINE + 24)
    @window.windowskin = skin
    @window.contents = Bitmap.new(136, ENTRIES.size * LINE)
    @window.contents.font.size = 18
    ENTRIES.each_with_index { |e, i| @window.contents.draw_text(4, i * LINE, 128, LINE, e) }
    @index = 0
    @frame = 0
    move_cursor
  end

  def self.move_cursor
    @window.cursor_rect = Rect.new(0, @index * LINE, 136, LINE)
  end

  def self.step
    Input.update
    if Input.repeat?(Input::DOWN)
      @index = (@index + 1) % ENTRIES.size
      move_cursor
    elsif Input.repeat?(Input::UP)
      @index = (@index - 1) % ENTRIES.size
      move_cursor
    end
    @frame += 1
    @plane.ox = @frame / 2
    @plane.oy = @frame / 3
    @window.openness = [@frame * 16, 255].min
    @window.update
  end

  module Hook
    def update(*args)
      DemoMenu.step
      super
    end
  end
end

DemoMenu.setup
Graphics.singleton_class.prepend(DemoMenu::Hook)
