# Graphics.play_movie plays the clip to its end before it returns, with its sound reaching the
# device; a missing or broken file returns at once.

sound = ENV['SDL_DISKAUDIOFILE']
File.delete(sound) if sound && File.exist?(sound)

took = seconds_of { Graphics.play_movie('Movies/intro') }
check(took > 0.8 && took < 8, "the one-second movie took #{took} s")
if sound
  samples = File.exist?(sound) ? File.binread(sound).unpack('e*') : []
  check(samples.size > 20_000, "#{samples.size} samples reached the device")
  loud = samples.count { |f| f.abs > 0.1 && f.abs <= 1.0 }
  check(loud > samples.size / 4, "the sound is the clip's tone (#{loud} of #{samples.size} samples)")
end

took = seconds_of { Graphics.play_movie('Movies/missing') }
check(took < 1, "a missing movie returns at once (#{took} s)")

took = seconds_of { Graphics.play_movie('Movies/broken') }
check(took < 3, "a cut movie ends with its stream (#{took} s)")

took = seconds_of { Graphics.play_movie('Movies/silent', 320, 240, 'Silent', false) }
check(took > 0.4 && took < 6, "the half-second movie took #{took} s")

# The game goes on drawing afterwards.
Graphics.update
finish_test
