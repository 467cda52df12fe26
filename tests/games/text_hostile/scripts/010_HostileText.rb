# Text drawing costs what can land in the bitmap, not what the font or the string asks for: faces
# of absurd proportions are refused by name, and oversized lines of an ordinary font are drawn only
# where they can be seen, in every style.

GROWTH_LIMIT_KB = 300 * 1024

def resident_kb
  File.read('/proc/self/status')[/^VmRSS:\s+(\d+)/, 1].to_i
end

# Runs the block within a second and checks that it raised the process's resident memory by less
# than the limit at its peak (the peak is reset to the present first, so each call is measured on
# its own).
def bounded(what)
  File.write('/proc/self/clear_refs', '5')
  before = resident_kb
  result = nil
  seconds = seconds_of { result = yield }
  check(seconds < 1.0, "#{what} took #{seconds.round(2)} s")
  grown = peak_memory_kb - before
  check(grown < GROWTH_LIMIT_KB, "#{what}: peak memory grew by #{grown / 1024} MB")
  result
end

STYLES = {
  'plain' => [], 'italic' => [:italic], 'bold' => [:bold], 'outline' => [:outline], 'shadow' => [:shadow],
  'all' => %i[bold italic outline shadow]
}.freeze

def styled(name, size, style)
  font = size ? Font.new(name, size) : Font.new(name)
  %i[bold italic outline shadow].each { |flag| font.send("#{flag}=", STYLES[style].include?(flag)) }
  font
end

# The first and last column holding a pixel that is not transparent, or nil.
def ink_columns(bitmap)
  columns = (0...bitmap.width).select { |x| (0...bitmap.height).any? { |y| bitmap.get_pixel(x, y).alpha > 0 } }
  columns.empty? ? nil : [columns.first, columns.last]
end

# Forged faces: a units-per-em of 16, or line metrics of +-32767.
%w[font_upem16.otf font_upem16_numglyphs1.ttf font_tall_line_italic.ttf].each do |file|
  [12, 96].each do |size|
    refused = /\AFont "#{Regexp.escape(file)}" at size #{size}: line height of \d+ pixels is out of proportion\z/
    STYLES.each_key do |style|
      what = "#{file} #{size} #{style}"
      bitmap = Bitmap.new(320, 48)
      bitmap.font = styled(file, size, style)
      [-> { bitmap.draw_text(0, 0, 320, 48, 'AbgWxyzqp') }, -> { bitmap.draw_text(0, 0, 320, 48, 'AbgW', 1) },
       -> { bitmap.text_size('AbgW') }].each_with_index do |call, i|
        e = bounded("#{what} call #{i}") { check_raises(SDLError) { call.call } }
        check(e.message =~ refused, "#{what} call #{i}: #{e.message.inspect}")
      end
    end
  end
end

# The same units-per-em of 16 under an ordinary line height: its glyphs are refused when drawn,
# and measuring them (which renders nothing) still answers.
file = 'font_upem16_short_line.otf'
[12, 96].each do |size|
  refused = /\AFont "#{Regexp.escape(file)}" at size #{size}: glyph U\+0041 of \d+ x \d+ pixels is out of proportion\z/
  STYLES.each_key do |style|
    what = "#{file} #{size} #{style}"
    bitmap = Bitmap.new(320, 48)
    bitmap.font = styled(file, size, style)
    e = bounded("#{what} draw_text") { check_raises(SDLError) { bitmap.draw_text(0, 0, 320, 48, 'AbgW') } }
    check(e.message =~ refused, "#{what}: #{e.message.inspect}")
    rect = bounded("#{what} text_size") { bitmap.text_size('AbgW') }
    check(rect.width > 0 && rect.height > 0, "#{what} text_size: #{rect.width} x #{rect.height}")
  end
end

# A line height of one pixel over an ascent and descent thousands of pixels above the baseline (a
# descent above it), and the same face with ordinary line metrics whose glyphs advance thousands
# of em: the face, or the glyph, is refused by name before anything is rendered.
file = 'font_far_ascent.ttf'
[12, 536, 1024].each do |size|
  refused = /\AFont "#{Regexp.escape(file)}" at size #{size}: ascent of \d+ and descent of \d+ pixels are out of proportion\z/
  STYLES.each_key do |style|
    what = "#{file} #{size} #{style}"
    bitmap = Bitmap.new(320, 48)
    bitmap.font = styled(file, size, style)
    [-> { bitmap.draw_text(0, 0, 320, 48, "\xe5bgW") }, -> { bitmap.text_size('AbgW') }].each_with_index do |call, i|
      e = bounded("#{what} call #{i}") { check_raises(SDLError) { call.call } }
      check(e.message =~ refused, "#{what} call #{i}: #{e.message.inspect}")
    end
  end
end
file = 'font_wide_advance.ttf'
[12, 1024].each do |size|
  refused = /\AFont "#{Regexp.escape(file)}" at size #{size}: glyph U\+0057 reaching \d+ pixels from its pen is out of proportion\z/
  STYLES.each_key do |style|
    what = "#{file} #{size} #{style}"
    bitmap = Bitmap.new(320, 48)
    bitmap.font = styled(file, size, style)
    e = bounded("#{what} draw_text") { check_raises(SDLError) { bitmap.draw_text(0, 0, 320, 48, 'W' * 30) } }
    check(e.message =~ refused, "#{what}: #{e.message.inspect}")
    rect = bounded("#{what} text_size") { bitmap.text_size('W' * 30) }
    check(rect.width > 0 && rect.height > 0, "#{what} text_size: #{rect.width} x #{rect.height}")
  end
end

# An ordinary font at the largest size with a long line, squeezed into a small bitmap.
long = 'W' * 420
STYLES.each_key do |style|
  bitmap = Bitmap.new(64, 64)
  bitmap.font = styled(nil, 1024, style)
  bounded("size 1024 #{style}") { bitmap.draw_text(0, 0, 64, 64, long) }
  check(ink_columns(bitmap), "size 1024 #{style} drew nothing")
end

# Whatever the alignment, the squeezed line stays in its rectangle and fills it.
[0, 1, 2].each do |align|
  bitmap = Bitmap.new(200, 64)
  bitmap.font = Font.new(nil, 1024)
  bounded("size 1024 align #{align}") { bitmap.draw_text(50, 0, 100, 64, long, align) }
  first, last = ink_columns(bitmap)
  check(first && first >= 50 && first < 60 && last < 150 && last >= 140, "align #{align}: ink in #{first}..#{last}")
end

# A rectangle far wider than the bitmap: the line is not squeezed and only the start of its first
# glyph is seen, the same pixels as that glyph drawn alone.
def pixels(bitmap)
  (0...bitmap.height).flat_map { |y| (0...bitmap.width).map { |x| bitmap.get_pixel(x, y).to_s } }
end
%w[plain all].each do |style|
  alone = Bitmap.new(320, 64)
  alone.font = styled(nil, 1024, style)
  alone.draw_text(0, 0, 1_000_000, 64, 'W')
  bitmap = Bitmap.new(320, 64)
  bitmap.font = styled(nil, 1024, style)
  bounded("size 1024 wide rectangle #{style}") { bitmap.draw_text(0, 0, 1_000_000, 64, long) }
  check(ink_columns(alone), "a lone W at size 1024 #{style} drew nothing")
  check(pixels(alone) == pixels(bitmap), "the long line at size 1024 #{style} starts unlike a lone W")
end

# text_size still reports the whole line.
bitmap = Bitmap.new(64, 64)
bitmap.font = Font.new(nil, 1024)
one = bounded('text_size W') { bitmap.text_size('W') }
all = bounded('text_size 420 W') { bitmap.text_size(long) }
check_equal([420 * one.width, one.height], [all.width, all.height], 'size of the long line')
# Far past what SDL_ttf's fixed point holds (2**25 pixels).
million = bounded('text_size 1,000,000 W') { bitmap.text_size('W' * 1_000_000) }
check_equal([1_000_000 * one.width, one.height], [million.width, million.height], 'size of a line of a million W')

# A large default size, and a string of bytes that are no text at all.
Font.default_size = 200
STYLES.each_key do |style|
  bitmap = Bitmap.new(320, 48)
  bitmap.font = styled(nil, nil, style)
  bounded("default size 200 #{style}") { bitmap.draw_text(0, 0, 320, 48, 'W' * 10_000) }
  check(ink_columns(bitmap), "default size 200 #{style} drew nothing")
end
Font.default_size = 22
invalid = "\xff" * 100_000
STYLES.each_key do |style|
  bitmap = Bitmap.new(320, 48)
  bitmap.font = styled(nil, nil, style)
  bounded("invalid bytes #{style}") { bitmap.draw_text(0, 0, 320, 48, invalid) }
  check(ink_columns(bitmap), "invalid bytes #{style} drew nothing")
  size = bounded("text_size of invalid bytes #{style}") { bitmap.text_size(invalid) }
  check(size.width > 100_000 && size.height > 0, "size of invalid bytes: #{size.width} x #{size.height}")
end

# Lines of many distinct glyphs at large sizes, where bold makes each glyph costly to render: the
# line still shows, inside its rectangle.
def kanji(count)
  (0...count).map { |i| [0x4E00 + i].pack('U') }.join
end
gothic = 'VL-Gothic-Regular.ttf'
[
  ['latin 1024 bold', nil, 1024, 'bold', 'ABCDEFGHIJKLMNOPQRST', [640, 480], [0, 0, 640, 480]],
  ['latin 1024 all', nil, 1024, 'all', (0x21..0x7E).map(&:chr).join + (0xC0..0x24F).map { |c| [c].pack('U') }.join,
   [320, 48], [0, 0, 320, 48]],
  ['kanji 1024 bold', gothic, 1024, 'bold', kanji(100), [320, 48], [0, 0, 320, 48]],
  ['kanji 1024 all', gothic, 1024, 'all', kanji(3000), [320, 48], [0, 0, 320, 48]],
  ['kanji 400 all', gothic, 400, 'all', kanji(3000), [320, 48], [40, 0, 240, 48]],
  ['kanji 200 all', gothic, 200, 'all', kanji(3000), [320, 48], [0, 0, 320, 48]],
  ['kanji 1024 plain', gothic, 1024, 'plain', kanji(3000), [320, 48], [0, 0, 320, 48]]
].each do |what, name, size, style, text, (width, height), (x, y, w, h)|
  bitmap = Bitmap.new(width, height)
  bitmap.font = styled(name, size, style)
  bounded(what) { bitmap.draw_text(x, y, w, h, text) }
  first, last = ink_columns(bitmap)
  # Every line is squeezed into its rectangle, so its ink spans most of it.
  check(first && first >= x && last < x + w && last - first > w * 3 / 4,
        "#{what}: ink in #{first.inspect}..#{last.inspect}")
end

# The game goes on: ordinary text draws as before.
bitmap = Bitmap.new(120, 32)
bitmap.draw_text(0, 0, 120, 32, 'Hello')
first, last = ink_columns(bitmap)
check(first && last - first > 30, "Hello drew in #{first}..#{last}")
finish_test
