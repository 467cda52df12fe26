# A damaged sound file is refused on every channel each time it is played, without a script error
# and without losing memory (the sanitizer build's leak check ends the run with status 1 if it
# does), and the game goes on with its good sounds.
BAD = 'Audio/SE/open_fails'
GOOD = 'Audio/BGM/theme'

50.times { check_equal(nil, Audio.se_play(BAD)) }
# A music channel refuses a file it was refused before without opening it again, so each
# channel gets the damaged file after a good one every time.
50.times do
  check_equal(nil, Audio.bgm_play(BAD))
  check_equal(nil, Audio.bgm_play(GOOD))
  check_equal(nil, Audio.bgs_play(BAD))
  check_equal(nil, Audio.bgs_play(GOOD))
  check_equal(nil, Audio.me_play(BAD))
  check_equal(nil, Audio.me_play(GOOD))
end
stream = Audio::Stream.new
check_equal(nil, stream.play(BAD))
check_equal(nil, stream.play(GOOD))

# The good music plays on after all of this.
started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
Graphics.update until stream.play_pos > 0.1 || Process.clock_gettime(Process::CLOCK_MONOTONIC) - started > 5
check(stream.play_pos > 0.1, "the good music plays (at #{stream.play_pos})")
Audio.bgm_stop
Audio.bgs_stop
Audio.me_stop
stream.stop
finish_test
