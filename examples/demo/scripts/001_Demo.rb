# What every scene of the demo shares: the log, the sounds, the window skin and the options.
# The scripts before 900_Main only define things; 900_Main runs the game inside zeph_main, so an
# F12 reset starts the game again without running these definitions a second time.
module Demo
  SAVE_FILE = 'Save01.zdat'
  MUSIC = 'Audio/BGM/theme'
  BLIP = 'Audio/SE/blip'

  module_function

  # One line a state change (scene, cursor, position): the menu test reads them.
  def log(text)
    $stdout.puts "Demo: #{text}"
    $stdout.flush
  end

  # Kept in a global: a reset leaves globals alone, so the volumes outlive F12.
  def options
    $demo_options ||= { music: 70, sound: 90 }
  end

  # The demo's sounds are made by tools/prepare-demo.sh; without them it stays silent.
  def play_music
    Audio.bgm_play(MUSIC, options[:music])
  rescue Errno::ENOENT
    nil
  end

  def play_se(pitch = 100)
    Audio.se_play(BLIP, options[:sound], pitch)
  rescue Errno::ENOENT
    nil
  end

  def cursor_sound = play_se(100)
  def ok_sound = play_se(130)
  def buzzer_sound = play_se(55)

  # The 128 x 128 skin: background layer, a faint pattern, the frame, the cursor and the arrows.
  def skin
    return @skin if @skin && !@skin.disposed?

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
    @skin = b
  end

  # A window of the skin with `lines` lines of text room.
  def window(x, y, width, lines, line_height = 24)
    w = Window.new(x, y, width, lines * line_height + 24)
    w.windowskin = skin
    w.contents = Bitmap.new(width - 24, lines * line_height)
    w.contents.font.size = 18
    w
  end
end
