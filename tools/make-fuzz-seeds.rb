#!/usr/bin/env ruby
# frozen_string_literal: true

# Writes the seed inputs of the fuzz targets: a few small valid inputs each, in the layout the
# target reads, under OUT/NAME (tests/fuzz/corpus by default). The seeds are committed; run this
# again after changing a target's input layout, and commit what changes.
# Usage: make-fuzz-seeds.rb ZEPH_ARCHIVE [OUT]
#   ZEPH_ARCHIVE: the zeph-archive tool of any build (build/zeph-archive)
#   needs sox, oggenc and ffmpeg (tools/packages.txt)
require 'fileutils'
require 'open3'
require 'tmpdir'
require 'zlib'

archiveTool = ARGV[0] or abort 'usage: make-fuzz-seeds.rb ZEPH_ARCHIVE [OUT]'
out = ARGV[1] || File.expand_path('../tests/fuzz/corpus', __dir__)

def run(*command)
  _, err, status = Open3.capture3(*command)
  abort "#{command.first} failed: #{err}" unless status.success?
end

def le32(*values) = values.pack('l<*')
def be16(*values) = values.pack('n*')

$written = 0
def seed(out, target, name, bytes)
  FileUtils.mkdir_p(File.join(out, target))
  File.binwrite(File.join(out, target, name), bytes)
  $written += 1
end

# -- A small TrueType font ------------------------------------------------------------------------
# Printable ASCII, one box glyph a character (descenders below the baseline, space empty), with
# the tables a font file of a game carries.
module TinyFont
  module_function

  Chars = (0x20..0x7E).to_a
  Em = 1000

  def glyph(code)
    return ''.b if code == 0x20

    width = 300 + (code * 37) % 300
    bottom = 'gjpqy'.include?(code.chr) ? -200 : 0
    top = code.chr =~ /[A-Zbdfhklt]/ ? 700 : 500
    # One clockwise contour of four points on the curve, coordinates as 16-bit deltas.
    [1, 50, bottom, 50 + width, top].pack('s>5') + [3, 0].pack('n2') + ([1] * 4).pack('C4') +
      [50, 0, width, 0].pack('s>4') + [bottom, top - bottom, 0, bottom - top].pack('s>4')
  end

  def advance(code) = code == 0x20 ? 300 : 400 + (code * 37) % 300

  def nameTable(family, style)
    names = { 1 => family, 2 => style, 4 => "#{family} #{style}", 6 => family.delete(' ') + '-' + style }
    records = ''.b
    strings = ''.b
    names.each do |id, text|
      encoded = text.encode('UTF-16BE').b
      records << [3, 1, 0x409, id, encoded.bytesize, strings.bytesize].pack('n6')
      strings << encoded
    end
    [0, names.size, 6 + records.bytesize].pack('n3') + records + strings
  end

  def cmap
    # Format 4: one segment for the characters, then the closing one.
    ends = [Chars.last, 0xFFFF]
    starts = [Chars.first, 0xFFFF]
    deltas = [1 - Chars.first, 1]
    segments = ends.size
    body = be16(segments * 2, 2 * 2**Math.log2(segments).floor, Math.log2(segments).floor,
                2 * segments - 2 * 2**Math.log2(segments).floor) +
           be16(*ends) + be16(0) + be16(*starts) + deltas.pack('s>*') + be16(0, 0)
    sub = be16(4, 6 + body.bytesize, 0) + body
    be16(0, 1) + [3, 1, 12].pack('nnN') + sub
  end

  def tables(family, style, unitsPerEm: Em)
    glyphs = [''.b] + Chars.map { |c| glyph(c) }
    glyf = ''.b
    loca = []
    glyphs.each do |g|
      loca << glyf.bytesize
      glyf << g
      glyf << "\0".b * ((4 - glyf.bytesize % 4) % 4)
    end
    loca << glyf.bytesize
    count = glyphs.size
    advances = [500] + Chars.map { |c| advance(c) }
    {
      'head' => [0x10000, 0x10000, 0, 0x5F0F3CF5].pack('N4') + be16(0x000B, unitsPerEm) +
                "\0".b * 16 + [0, -200, 950, 700].pack('s>4') + be16(0, 8) + [2, 1, 0].pack('s>3'),
      'hhea' => [0x10000].pack('N') + [800, -200, 90, advances.max, 0, 0, 950, 1, 0, 0, 0, 0, 0, 0, 0].pack('s>15') +
                be16(count),
      'maxp' => [0x10000].pack('N') + be16(count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
      'hmtx' => advances.map { |a| be16(a) + [50].pack('s>') }.join.b,
      'cmap' => cmap,
      'loca' => loca.pack('N*'),
      'glyf' => glyf,
      'name' => nameTable(family, style),
      'post' => [0x30000, 0].pack('N2') + [-100, 50].pack('s>2') + [0, 0, 0, 0, 0].pack('N5')
    }
  end

  def checksum(bytes)
    padded = bytes + "\0".b * ((4 - bytes.bytesize % 4) % 4)
    padded.unpack('N*').sum & 0xFFFFFFFF
  end

  def file(family, style)
    t = tables(family, style)
    count = t.size
    power = 2**Math.log2(count).floor
    header = [0x10000].pack('N') + be16(count, power * 16, Math.log2(count).floor, count * 16 - power * 16)
    offset = header.bytesize + count * 16
    directory = ''.b
    body = ''.b
    t.keys.sort.each do |tag|
      data = t[tag]
      directory << tag.b << [checksum(data), offset + body.bytesize, data.bytesize].pack('N3')
      body << data << "\0".b * ((4 - data.bytesize % 4) % 4)
    end
    header + directory + body
  end
end

# -- FLAC with large blocks -----------------------------------------------------------------------
# Silent frames of the largest block size, each a few bytes: a valid file whose decoded size grows
# fast with every frame the fuzzer copies.
module SilentFlac
  module_function

  def crc(bytes, poly, bits)
    top = 1 << (bits - 1)
    mask = (1 << bits) - 1
    bytes.each_byte.reduce(0) do |c, b|
      c ^= b << (bits - 8)
      8.times { c = (c & top).zero? ? (c << 1) & mask : ((c << 1) ^ poly) & mask }
      c
    end
  end

  def file(frames, block = 65_535)
    # STREAMINFO: block sizes, unknown frame sizes, 44.1 kHz, 2 channels, 16 bits, the samples.
    info = be16(block, block) + "\0".b * 6 +
           [(44_100 << 44) | (1 << 41) | (15 << 36) | (frames * block)].pack('Q>') + "\0".b * 16
    out = 'fLaC'.b + [0x80, 0, 0, 34].pack('C4') + info
    frames.times do |n|
      # The frame number is coded as UTF-8 codes a character.
      header = [0xFF, 0xF8, 0x79, 0x18].pack('C4') + [n].pack('U').b + be16(block - 1)
      header << [crc(header, 0x07, 8)].pack('C')
      frame = header + "\0".b * 6 # two constant subframes of value 0
      out << frame << be16(crc(frame, 0x8005, 16))
    end
    out
  end
end

Dir.mktmpdir do |tmp|
  # -- Sounds: sound_decoder takes the file, sound_effect an extension byte before it ----------
  sounds = {}
  sox = lambda do |name, *args|
    run('sox', '-q', '-R', '-n', *args[0...-1], File.join(tmp, name), 'synth', *args.last.split)
    sounds[name] = File.binread(File.join(tmp, name))
  end
  sox.call('blip16.wav', '-r', '8000', '-c', '1', '-b', '16', '0.05 square 880')
  sox.call('chord8.wav', '-r', '8000', '-c', '2', '-b', '8', '0.05 sine 523 sine 659')
  sox.call('tone.flac', '-r', '8000', '-c', '1', '-b', '16', '0.1 sine 440')
  sox.call('tone.aiff', '-r', '8000', '-c', '1', '-b', '16', '0.05 sine 440')
  run('sox', '-q', '-R', '-n', '-r', '8000', '-c', '1', '-b', '16', File.join(tmp, 'tone.wav'), 'synth', '0.2', 'sine', '440')
  run('oggenc', '-Q', '-q', '0', '--serial', '1', '-o', File.join(tmp, 'tone.ogg'), File.join(tmp, 'tone.wav'))
  sounds['tone.ogg'] = File.binread(File.join(tmp, 'tone.ogg'))
  run('ffmpeg', '-v', 'error', '-y', '-i', File.join(tmp, 'tone.wav'), '-ac', '1', '-b:a', '8k', '-map_metadata', '-1',
      '-fflags', '+bitexact', File.join(tmp, 'tone.mp3'))
  sounds['tone.mp3'] = File.binread(File.join(tmp, 'tone.mp3'))
  sounds['silence_blocks.flac'] = SilentFlac.file(2)
  # A minute and a half, as a voice line may last.
  sounds['silence_95s.flac'] = SilentFlac.file(64)
  extension = { '.wav' => 1, '.ogg' => 2, '.mp3' => 3, '.flac' => 4, '.aiff' => 0 }
  sounds.each do |name, bytes|
    seed(out, 'sound_decoder', name, bytes)
    seed(out, 'sound_effect', name, [extension[File.extname(name)]].pack('C') + bytes)
  end

  # -- A movie: VP8 and Vorbis, a few frames --------------------------------------------------
  movie = File.join(tmp, 'small.webm')
  run('ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=size=32x24:rate=10:duration=0.3',
      '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=8000:duration=0.3', '-c:v', 'libvpx', '-b:v', '20k',
      '-c:a', 'libvorbis', '-ac', '1', '-map_metadata', '-1', '-fflags', '+bitexact', movie)
  seed(out, 'webm_demux', 'small.webm', File.binread(movie))

  # -- Archives -------------------------------------------------------------------------------
  files = {
    'Data/Map001.rxdata' => Marshal.dump([1, 'map', { 'w' => 20 }]),
    'Graphics/Pictures/dot.txt' => 'a picture stands here',
    'Audio/SE/empty.wav' => ''
  }
  game = File.join(tmp, 'game')
  files.each do |name, data|
    FileUtils.mkdir_p(File.dirname(File.join(game, name)))
    File.binwrite(File.join(game, name), data)
  end
  # Version 1: the target takes the table in plain (name length, name with '\', size, contents).
  table = files.map { |name, data| le32(name.bytesize) + name.tr('/', '\\') + le32(data.bytesize) + data.b }
  seed(out, 'archive_v1', 'three_files', table.join.b)
  seed(out, 'archive_v1', 'one_file', table.first)
  # Version 3: the target takes what follows the header.
  run(archiveTool, 'zeph3a', game, File.join(tmp, 'game.zeph3a'))
  seed(out, 'archive_v3', 'three_files', File.binread(File.join(tmp, 'game.zeph3a'))[8..])
  # KVP: a byte of choice, then a whole file (odd) or a central directory, which the target gives
  # an end record of (byte / 2) % 16 entries.
  %w[stored deflate password].each do |kind|
    options = { 'stored' => [], 'deflate' => ['--deflate'], 'password' => ['--deflate', '--password', 'fuzz'] }
    path = File.join(tmp, "#{kind}.kvp")
    run(archiveTool, 'kvp', game, path, *options[kind])
    bytes = File.binread(path)
    seed(out, 'kvp_directory', "#{kind}_file", "\x01".b + bytes)
    # The central directory, from where the end record says it starts.
    finish = bytes.rindex([0x06054B50].pack('V'))
    count, size, at = bytes[finish + 10, 10].unpack('vVV')
    directory = bytes[at, size]
    seed(out, 'kvp_directory', "#{kind}_directory", [count * 2].pack('C') + directory)
  end

  # -- Key bindings: version 1 and 3 files of keys and joystick controls -------------------------
  record = ->(kind, source, direction, target) { le32(kind) + source.pack('C4') + le32(direction, target) }
  bindings = [record.(1, [80, 0, 0, 0], 0, 4), record.(1, [40, 0, 0, 0], 0, 13), record.(2, [3, 0, 0, 0], 0, 11),
              record.(3, [1, 0, 0, 0], 1, 6), record.(4, [0, 8, 0, 0], 0, 4), record.(0, [0, 0, 0, 0], 0, 0)]
  [1, 3].each do |version|
    seed(out, 'binding_file', "bindings_v#{version}", le32(0x20200301, version, bindings.size) + bindings.join)
  end
  seed(out, 'binding_file', 'empty_v3', le32(0x20200301, 3, 0))

  # -- The ini file and the command line -----------------------------------------------------
  seed(out, 'ini_config', 'game.ini',
       "[Game]\r\nTitle=A Small Game\r\nScripts=Data\\Scripts.rxdata\r\nZEPHVersion=3\r\n" \
       "WindowWidth=640\r\nWindowHeight=480\r\nDisableAudio=0\r\nEnableFPS=1\r\nResourcesPack=Pack.kvp\r\n")
  seed(out, 'ini_config', 'minimal.ini', "[Game]\nTitle=Tiny\nZEPHVersion=1\n")
  seed(out, 'ini_config', 'command_line', "zeph\0debug\0test\0")

  # -- Value types: Color, Tone (four doubles), Rect (four ints), Table (header, then cells) ----
  seed(out, 'value_load', 'color', [255.0, 128.0, 0.0, 200.0].pack('E4'))
  seed(out, 'value_load', 'tone', [-68.0, 17.0, 255.0, 0.0].pack('E4'))
  seed(out, 'value_load', 'rect', le32(4, 8, 160, 120))
  seed(out, 'value_load', 'table_2d', le32(2, 3, 2, 1, 6) + [1, -2, 3, 400, 5, -32_768].pack('s<6'))
  seed(out, 'value_load', 'table_3d', le32(3, 2, 2, 2, 8) + (1..8).to_a.pack('s<8'))

  # -- The script collection: entries built by the target from the input ---------------------
  # Strings come from the front ('\' doubled, '\' and another byte end one); the numbers and
  # choices from the back, the first one last: the entry count (0 to 6), then for each entry
  # "an entry, not a value" (0), "named 'Name'" (1) and "a compressed text follows" (1).
  scripts = ['p :first', "class Foo\n  def bar = 1\nend\nputs Foo.new.bar"].map { |s| Zlib::Deflate.deflate(s) }
  front = scripts.map { |s| s.gsub('\\') { '\\\\' } + '\\;' }.join.b
  choices = ([1, 1, 0] * scripts.size).pack('C*') + [scripts.size].pack('C')
  seed(out, 'script_collection', 'two_scripts', front + choices)

  # -- Fonts: choices (style bits, size, text length), the text, then the font file -----------
  font = TinyFont.file('Seed Sans', 'Regular')
  text = lambda do |style, size, string, face = font|
    [style].pack('C') + be16((size - 1) % 1024, string.bytesize) + string.b + face
  end
  seed(out, 'font_text', 'plain_24', text.(0, 24, 'AbgW'))
  seed(out, 'font_text', 'italic_bold_12', text.(0x03, 12, 'Hello, World'))
  seed(out, 'font_text', 'outline_shadow_96', text.(0x0C | 0x20, 96, 'gjpqy ~'))
  seed(out, 'font_text', 'pixel_right_32', text.(0x10 | 0x40, 32, "caf\u00e9 \u2603"))
  seed(out, 'font_text', 'bold_style_font', text.(0x01, 20, 'Bold', TinyFont.file('Seed Sans', 'Bold')))
end
puts "#{$written} seeds in #{out}"
