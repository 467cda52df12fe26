# The Audio module and Audio::Stream of the API version the ini names (the version-2 and -3 tests
# run this same script).
VERSION = defined?(ZEPHReset) ? 3 : (global_variables.include?(:$TEST) ? 2 : 1)

# Runs frames until the block holds or `seconds` of real time have passed: the music threads keep
# time of their own, which a loaded machine may leave behind the frames.
def wait_until(seconds = 5)
  deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + seconds
  loop do
    return true if yield
    return false if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
    Graphics.update
  end
end

check_equal(VERSION >= 3, Audio.respond_to?(:bgm_pos), 'bgm_pos')
check_equal(VERSION >= 3, Audio.respond_to?(:bgs_pos), 'bgs_pos')
check_equal(VERSION >= 3, Audio.respond_to?(:setup_midi), 'setup_midi')
check(defined?(Audio::Stream), 'Audio::Stream exists while audio is on')

# Every function answers nil; arguments beyond the specifier are ignored.
check_equal(nil, Audio.bgm_play('Audio/BGM/theme'))
check_equal(nil, Audio.bgm_play('Audio/BGM/theme', 80, 100, 1.5, :extra))
check_equal(nil, Audio.bgs_play('Audio/BGS/rain', 60))
check_equal(nil, Audio.me_play('Audio/ME/fanfare', 100, 100, :extra))
check_equal(nil, Audio.se_play('Audio/SE/blip', 90, 110))
check_equal(nil, Audio.se_play('Audio/SE/blip', 500, -20))
check_equal(nil, Audio.se_stop)
check_equal(nil, Audio.me_fade(100))
check_equal(nil, Audio.me_stop)
check_equal(nil, Audio.bgs_fade(0))
check_equal(nil, Audio.bgs_stop)
check_raises(Errno::ENOENT) { Audio.bgm_play('Audio/BGM/missing') }
check_raises(Errno::ENOENT) { Audio.se_play('Audio/SE/missing') }
check_raises(Errno::ENOENT) { Audio.me_play('Audio/ME/missing') }
# The missing file is forgotten: the old music plays again.
check_equal(nil, Audio.bgm_play('Audio/BGM/theme'))

if VERSION >= 3
  # The same file, volume and pitch would go on untouched: stopped first, it starts anew.
  Audio.bgm_stop
  # The music effect played above may still hold the music (the watcher lets it go in its own
  # time): it starts when that ends, still at the position given.
  asked = Process.clock_gettime(Process::CLOCK_MONOTONIC)
  Audio.bgm_play('Audio/BGM/theme', 100, 100, 1.0)
  check(Audio.bgm_pos.is_a?(Float), 'bgm_pos is a Float')
  check(wait_until { Audio.bgm_pos > 0 }, 'the music starts')
  pos = Audio.bgm_pos
  since = Process.clock_gettime(Process::CLOCK_MONOTONIC) - asked
  check(pos >= 0.99 && pos <= 1.0 + since + 0.2, "starts at the position given, at #{pos} after #{since} s")
  Audio.bgm_stop
  check_equal(0.0, Audio.bgm_pos, 'stopped music is at 0')
  Audio.bgm_play('Audio/BGM/theme')
  check(wait_until { Audio.bgm_pos > 0.2 }, 'the music advances from the start')
  Audio.bgs_play('Audio/BGS/rain', 80, 100, 0.5)
  check(Audio.bgs_pos >= 0.49, "bgs starts at its position, at #{Audio.bgs_pos}")
  check_equal(nil, Audio.setup_midi)
end
check_equal(nil, Audio.bgm_fade(200))

once = Audio::Stream.new
check_equal(nil, once.play('Audio/ME/fanfare', 100, 100))
check(wait_until { once.play_pos > 0.05 }, 'a stream plays')
check_equal(nil, once.set_volume(50))
check_equal(nil, once.set_pitch(120))
check_equal(nil, once.pause)
held = once.play_pos
5.times { Graphics.update }
check_equal(held, once.play_pos, 'a paused stream holds its place')
check_equal(nil, once.resume)
check(wait_until { once.play_pos == 0.0 }, 'a stream made without an argument ends by itself')

looped = Audio::Stream.new(true)
looped.play('Audio/SE/blip')
positions = Array.new(40) { Graphics.update; looped.play_pos }
check(positions.all? { |p| p >= 0.0 && p <= 0.11 }, "a looping stream wraps: #{positions.max}")
check(positions.any? { |p| p > 0.0 }, 'a looping stream keeps playing')
check_equal(nil, looped.fade_out(50))
check_equal(nil, looped.stop)
check_raises(ZEPHError) { Audio::Stream.allocate.play('Audio/SE/blip') }
check_raises(Errno::ENOENT) { looped.play('Audio/SE/missing') }

# Streams that nobody holds are freed while they play: their channels stop and join their threads
# (the sanitizer builds of this test catch a stream thread left reading freed memory).
3.times { Audio::Stream.new(true).play('Audio/BGS/rain') }
GC.start

check_equal(nil, Audio.__reset__)
check_equal(0.0, Audio.bgm_pos, 'the reset stopped the music') if VERSION >= 3
# A stream still playing when the game ends is stopped before the game files close (the
# sanitizer builds catch its thread reading a closed file).
$still_playing = Audio::Stream.new(true)
$still_playing.play('Audio/BGS/rain')
finish_test
