# The title: a gradient with a scrolling pattern, the game's name, a ring of spinning stars, a
# triangle drawn by Geometry, a viewport with a tone whose balls bounce, and the title menu.
# Every scene answers `update` with the scene of the next frame: itself, another, or nil to end.
class DemoTitleScene
  ENTRIES = ['New Game', 'Continue', 'Options', 'Quit'].freeze

  def initialize
    @frame = 0
    @sprites = []
    make_background
    make_title
    make_stars
    make_triangle
    make_ball_view
    @menu = DemoCommandWindow.new('title', 300, 70, 180, ENTRIES)
    @menu.enable(1, File.exist?(Demo::SAVE_FILE))
    @menu.window.openness = 0
    Demo.play_music
    Demo.log('scene title')
  end

  def update
    @frame += 1
    animate
    case @menu.update
    when 'New Game' then switch(DemoMapScene.new(DemoMapScene::START))
    when 'Continue' then continue_game
    when 'Options' then switch(DemoOptionsScene.new)
    when 'Quit' then quit
    else self
    end
  end

  private

  def switch(scene)
    dispose
    scene
  end

  def continue_game
    state = DemoSave.load
    return self unless state

    switch(DemoMapScene.new(state))
  end

  def quit
    Demo.log('quit')
    Audio.bgm_fade(400)
    Graphics.fadeout(20)
    dispose
    nil
  end

  def sprite(bitmap, viewport = nil)
    s = Sprite.new(viewport)
    s.bitmap = bitmap
    @sprites << s
    s
  end

  def make_background
    w, h = Graphics.width, Graphics.height
    back = sprite(Bitmap.new(w, h))
    back.bitmap.gradient_fill_rect(0, 0, w, h, Color.new(20, 30, 70), Color.new(70, 20, 50), true)
    back.z = -10
    tile = Bitmap.new(32, 32)
    tile.fill_rect(0, 0, 16, 16, Color.new(255, 255, 255, 40))
    tile.fill_rect(16, 16, 16, 16, Color.new(255, 255, 255, 40))
    @plane = Plane.new
    @plane.bitmap = tile
    @plane.z = -9
    @plane.opacity = 60
  end

  def make_title
    @title = sprite(Bitmap.new(Graphics.width, 48))
    @title.bitmap.font.size = 32
    @title.bitmap.font.bold = true
    @title.bitmap.draw_text(0, 0, Graphics.width, 48, 'zeph: the demo', 1)
    @title.y = 12
    @title.z = 10
  end

  def make_stars
    star = Bitmap.new(24, 24)
    star.fill_rect(8, 0, 8, 24, Color.new(255, 230, 120))
    star.fill_rect(0, 8, 24, 8, Color.new(255, 200, 80))
    @stars = Array.new(12) do |i|
      s = sprite(star)
      s.ox = s.oy = 12
      s.opacity = 160 + (i % 4) * 30
      s
    end
  end

  # A triangle with a colour at each corner.
  def make_triangle
    @triangle = Geometry.new
    @triangle.z = -5
    corners = [[Graphics.width - 58, 70], [Graphics.width - 6, 70], [Graphics.width - 32, 200]]
    colors = [Color.new(255, 80, 80), Color.new(80, 255, 120), Color.new(90, 120, 255)]
    corners.each_with_index do |(x, y), i|
      @triangle.set_point_position(0, i, x, y)
      @triangle.set_point_color(0, i, colors[i])
    end
  end

  # A framed viewport with a tone; its balls bounce and its view scrolls.
  def make_ball_view
    w, h = Graphics.width, Graphics.height
    frame = sprite(Bitmap.new(264, 164))
    frame.bitmap.fill_rect(frame.bitmap.rect, Color.new(230, 230, 240))
    frame.bitmap.fill_rect(2, 2, 260, 160, Color.new(30, 40, 60))
    frame.x, frame.y, frame.z = w - 282, h - 182, 4
    @view = Viewport.new(w - 280, h - 180, 260, 160)
    @view.z = 5
    @view.tone = Tone.new(-30, 0, 40, 0)
    ball = Bitmap.new(20, 20)
    ball.fill_rect(4, 0, 12, 20, Color.new(120, 255, 140))
    ball.fill_rect(0, 4, 20, 12, Color.new(120, 255, 140))
    @balls = Array.new(8) do |i|
      s = sprite(ball, @view)
      s.x, s.y = 20 + i * 60, 20 + (i * 37) % 120
      [s, 1 + i % 3, 1 + (i + 1) % 2]
    end
  end

  def animate
    t = @frame / 60.0
    @stars.each_with_index do |s, i|
      a = t + i * Math::PI / 6
      s.x = 140 + (Math.cos(a) * 110).to_i
      s.y = Graphics.height / 2 + (Math.sin(a) * 80).to_i
      s.angle = (@frame * 3 + i * 30) % 360
    end
    @balls.each do |s, dx, dy|
      s.x = (s.x + dx) % 500
      s.y = 10 + ((@frame * dy + s.x) % 100)
    end
    @view.ox = (@frame / 2) % 240
    @plane.ox = @frame / 2
    @plane.oy = @frame / 3
    @title.opacity = 180 + (Math.sin(t * 2) * 75).to_i
    @menu.window.openness = [@frame * 16, 255].min
  end

  def dispose
    @menu.dispose
    bitmaps = @sprites.map(&:bitmap).uniq
    @sprites.each(&:dispose)
    bitmaps.each(&:dispose)
    @plane.bitmap.dispose
    @plane.dispose
    @triangle.dispose
    @view.dispose
  end
end
