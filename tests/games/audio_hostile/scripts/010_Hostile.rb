# A damaged sound file is refused on every channel each time it is played, without a script error
# and without losing memory (the sanitizer build's leak check ends the run with status 1 if it
# does), and the game goes on with its good sounds. So is a sound effect too long to be decoded
# whole.
BAD = 'Audio/SE/open_fails'
GOOD = 'Audio/BGM/theme'

50.times { check_equal(nil, Audio.se_play(BAD)) }
# The same damaged data behind an ID3 tag, as an effect and as music.
TAGGED_BAD = 'Audio/SE/id3_open_fails'
20.times do
  check_equal(nil, Audio.se_play(TAGGED_BAD))
  check_equal(nil, Audio.bgm_play(TAGGED_BAD))
  check_equal(nil, Audio.bgm_play(GOOD))
end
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

# Short files of silence that decode to 2 GB, and to 1.2 GB with the length left out of the header
# (made from the repro file by zeroing the stream info's frame count), each played twice: refused at
# once, or as soon as the decoding passes the limit of a sound effect, without the memory, and the
# game goes on.
baseline = peak_memory_kb
%w[silence_2g silence_1g2_untold].each do |name|
  2.times do
    took = seconds_of { check_equal(nil, Audio.se_play("Audio/SE/#{name}")) }
    check(took < 1.0, "#{name} is refused within a second (#{took.round(2)} s)")
  end
end
grown = (peak_memory_kb - baseline) / 1024
check(grown < 300, "the sounds that decode to gigabytes cost #{grown} MB")

# The good music plays on after all of this.
started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
Graphics.update until stream.play_pos > 0.1 || Process.clock_gettime(Process::CLOCK_MONOTONIC) - started > 5
check(stream.play_pos > 0.1, "the good music plays (at #{stream.play_pos})")
Audio.bgm_stop
Audio.bgs_stop
Audio.me_stop
stream.stop
finish_test
