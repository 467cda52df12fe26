# Broken and oversized image files are refused quickly, from game files and from bytes in memory,
# without the decoder allocating what their headers claim.

# name => [the error of a game file, the error of the same bytes in memory]
large = ["Can't load large bitmap.", "Failed to load large bitmap.\nMax Size Supported: "]
large = [/^#{Regexp.escape(large[0])}$/, /^#{Regexp.escape(large[1])}\d+x\d+$/]
# A broken file: the game file's error goes on with the text of why.
broken = lambda do |name, why = ''|
  [/^Failed to load image 'Graphics\/Pictures\/#{name}': #{Regexp.escape(why)}/, /^Failed to load image from memory\.$/]
end
too_short = 'TGA file of 18 bytes, too short for its pixels'
cases = {
  'png_hang.png' => broken['png_hang'],
  'huge.png' => large,
  'fake.bmp' => large,
  'tall.bmp' => large,
  'gif_bad_free.gif' => broken['gif_bad_free', 'GIF: '],
  'gif_bad_free_2.gif' => broken['gif_bad_free_2', 'GIF: '],
  'gif_bad_free_16x16.gif' => broken['gif_bad_free_16x16', 'GIF image without a colour table'],
  'bmp_header_named_tga.tga' => large,
  'tga_jpeg_magic.tga' => large,
  'tga_rle_empty_4k.tga' => broken['tga_rle_empty_4k', too_short],
  'tga_rle_empty_16k.tga' => broken['tga_rle_empty_16k', too_short],
  'svg_dash_hang.svg' => broken['svg_dash_hang', 'SVG drawing of 1 shapes'],
  'jpeg_sof_16384.jpg' => broken['jpeg_sof_16384', 'JPG scan of 2 bytes, too short for its blocks'],
  'tiff_16384.tif' => broken['tiff_16384', 'TIFF file whose strips or tiles are missing or too short']
}

cases.each do |file, (from_file, from_memory)|
  name = File.basename(file, '.*')
  seconds = seconds_of do
    e = check_raises(SDLError) { Bitmap.new("Graphics/Pictures/#{name}") }
    check(e.message =~ from_file, "#{file} from the game folder: #{e.message.inspect}")
  end
  check(seconds < 1.0, "#{file} from the game folder took #{seconds} s")

  bytes = File.binread("Graphics/Pictures/#{file}")
  seconds = seconds_of do
    e = check_raises(SDLError) { Bitmap.new(bytes, bytes.bytesize, File.extname(file)[1..]) }
    check(e.message =~ from_memory, "#{file} from memory: #{e.message.inspect}")
  end
  check(seconds < 1.0, "#{file} from memory took #{seconds} s")
end

peak = peak_memory_kb
check(peak > 0 && peak < 1024 * 1024, "peak memory #{peak} kB")

# A good image still loads from memory, whole.
good = Bitmap.new(4, 3)
good.fill_rect(0, 0, 4, 3, Color.new(10, 200, 30))
good.save_png('good.png')
bytes = File.binread('good.png')
copy = Bitmap.new(bytes, bytes.bytesize, 'png')
check_equal([4, 3], [copy.width, copy.height], 'good image size')
check_equal([10, 200, 30, 255], [copy.get_pixel(3, 2).red, copy.get_pixel(3, 2).green,
                                 copy.get_pixel(3, 2).blue, copy.get_pixel(3, 2).alpha].map(&:to_i))
finish_test
