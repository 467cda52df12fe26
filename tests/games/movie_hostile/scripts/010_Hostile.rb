# A movie whose first key frame claims 16383 x 16383 in a 320 x 240 track (forged.webm; otherwise
# original.webm) is refused at that frame on both ways of playing a movie: one log line, no frame,
# the game goes on, and the process's peak memory stays near what the original movie needed.

# Steps a sprite's video until it ends (the sprite disposes a video that does not loop).
def sprite_video_frames(name)
  sprite = Sprite.new
  check(sprite.start_video(name), "#{name} starts on a sprite")
  check_equal([320, 240], [sprite.video_width, sprite.video_height], "#{name} on a sprite")
  frames = 0
  seconds = seconds_of do
    while sprite.video_playing? && frames < 600
      sprite.update
      Graphics.update
      frames += 1
    end
  end
  check(!sprite.video_playing?, "#{name} on a sprite ends")
  sprite.dispose
  [frames, seconds]
end

took = seconds_of { Graphics.play_movie('Movies/original') }
check(took > 0.8 && took < 8, "the original movie took #{took} s")
original_frames, = sprite_video_frames('Movies/original')
check(original_frames > 30, "the original plays #{original_frames} frames on a sprite")
baseline = peak_memory_kb

took = seconds_of { Graphics.play_movie('Movies/forged') }
check(took < 1, "the forged movie ends at once (#{took} s)")
frames, took = sprite_video_frames('Movies/forged')
check(frames < 10 && took < 1, "the forged video ends at once on a sprite (#{frames} frames, #{took} s)")
peak = peak_memory_kb
check(peak < baseline + 64 * 1024, "peak memory #{peak} kB after the forged movie, #{baseline} kB before")

Graphics.update
puts 'movie_hostile: the game goes on'
