# A forged fallback font (units-per-em 16, one glyph) is refused by name at any size, quickly and
# without the memory it would take, and the game goes on.
base_kb = peak_memory_kb
[22, 101].each do |size|
  Font.default_size = size
  bitmap = Bitmap.new(320, 48)
  [-> { bitmap.draw_text(0, 0, 320, 48, 'AbgW') }, -> { bitmap.text_size('AbgW') }].each_with_index do |call, i|
    e = nil
    seconds = seconds_of { e = check_raises(SDLError) { call.call } }
    check(seconds < 1.0, "size #{size} call #{i} took #{seconds} s")
    check(e.message =~ /\AFont "Default.ttf" at size #{size}: line height of \d+ pixels is out of proportion\z/,
          "size #{size} call #{i}: #{e.message.inspect}")
  end
end
grown = peak_memory_kb - base_kb
check(grown < 300 * 1024, "peak memory grew by #{grown / 1024} MB")

bitmap = Bitmap.new(4, 4)
bitmap.fill_rect(0, 0, 4, 4, Color.new(1, 2, 3))
check_equal(3, bitmap.get_pixel(3, 3).blue.to_i)
finish_test
