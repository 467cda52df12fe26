# With DisableAudio the Audio functions exist and do nothing, and Audio::Stream is missing.
check(!defined?(Audio::Stream), 'no Audio::Stream without audio')
check_equal(nil, Audio.bgm_play('Audio/BGM/missing', 100, 100, 2.0))
check_equal(nil, Audio.bgs_play('Audio/BGS/missing'))
check_equal(nil, Audio.me_play('Audio/ME/missing'))
check_equal(nil, Audio.se_play('Audio/SE/missing'))
check_equal(0.0, Audio.bgm_pos)
check_equal(0.0, Audio.bgs_pos)
[:bgm_stop, :bgs_stop, :me_stop, :se_stop, :setup_midi, :__reset__].each do |name|
  check_equal(nil, Audio.send(name), name.to_s)
end
[:bgm_fade, :bgs_fade, :me_fade].each { |name| check_equal(nil, Audio.send(name, 100), name.to_s) }
finish_test
