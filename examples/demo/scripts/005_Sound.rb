# Sound for the demo: a looping tune, and a click on the confirm key (Enter, Space or Z). The
# sounds are made by tools/make-sounds.sh when the demo starts; without them the demo stays silent.
if !defined?(Audio::Stream)
  puts 'Demo: audio is off (no sound device, or DisableAudio), so it stays silent'
else
  begin
    Audio.bgm_play('Audio/BGM/theme', 70)
    puts 'Demo: music plays; press Enter for a sound effect'
  rescue Errno::ENOENT
    puts 'Demo: no sounds found (tools/make-sounds.sh makes them), so it stays silent'
  end
end

# The scene's loop only updates the frame; input and the effect ride along with it. Prepended,
# as the other scripts hook the frame: an alias beside a prepended hook would call itself.
module DemoSound
  def update(*args)
    super
    Input.update
    Audio.se_play('Audio/SE/blip', 90) if Input.trigger?(Input::C)
  rescue Errno::ENOENT
    nil
  end
end
Graphics.singleton_class.prepend(DemoSound)
