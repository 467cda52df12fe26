# Short silent WAV files under the names a test plays, so that its music classes find real files
# wherever the sound system plays them. Linked into the scripts of the tests that need it.
require 'fileutils'

def write_silent_sounds(*paths)
  samples = "\0\0" * 800
  header = ['RIFF', 36 + samples.bytesize, 'WAVE', 'fmt ', 16, 1, 1, 8000, 16_000, 2, 16, 'data', samples.bytesize]
           .pack('a4Va4a4VvvVVvva4V')
  paths.each do |path|
    FileUtils.mkdir_p(File.dirname(path))
    File.binwrite(path, header + samples)
  end
  Runtime.reload_cache
end
