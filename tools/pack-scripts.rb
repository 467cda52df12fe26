#!/usr/bin/env ruby
# Packs Ruby sources into a script collection: a Marshal dump of an Array of
# [identifier, name, zlib-compressed text] entries, in the order the files are given.
#
#   ruby tools/pack-scripts.rb OUTPUT FILE...
#
# A script's name is its file name without the extension and without a leading order prefix of
# digits and "_" ("010_Title.rb" is "Title"). A file ending in ".zlib" is stored as it is, without
# compressing it again (tests use that for damaged entries).
require 'zlib'

abort "usage: #{$PROGRAM_NAME} OUTPUT [FILE...]" if ARGV.empty?
output, *files = ARGV

entries = files.each_with_index.map do |path, index|
  base = File.basename(path)
  name = base.sub(/\.[^.]*\z/, '').sub(/\A\d+_/, '')
  text = File.binread(path)
  packed = File.extname(base) == '.zlib' ? text : Zlib::Deflate.deflate(text)
  [index + 1, name.encode('UTF-8'), packed.b]
end

temp = "#{output}.tmp"
File.binwrite(temp, Marshal.dump(entries))
File.rename(temp, output)
