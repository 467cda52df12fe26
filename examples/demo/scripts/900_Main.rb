# The game's one loop: a frame (Graphics.update), the input of that frame (Input.update, once),
# then the current scene, whose answer is the scene of the next frame (nil ends the game).
# zeph_main runs the block again after an F12 reset; the definitions above stay as they are.
# With ZEPH_DEMO_FRAMES set, the game ends after that many frames and saves the last to demo.png.
module Demo
  module_function

  def run
    # The intro in a window of its own (Escape skips it); without the movie the title comes at once.
    Graphics.play_movie('Movies/intro')
    scene = DemoTitleScene.new
    limit = ENV['ZEPH_DEMO_FRAMES']&.to_i
    frames = 0
    while scene
      Graphics.update
      Input.update
      scene = scene.update
      frames += 1
      next unless limit && frames >= limit

      Graphics.snap_to_bitmap.save_png('demo.png')
      break
    end
  end
end

Demo.log('the scripts run')
Demo.log(defined?(Audio::Stream) ? 'music plays' : 'audio is off (no sound device, or DisableAudio)')
zeph_main { Demo.run }
Demo.log('the end')
