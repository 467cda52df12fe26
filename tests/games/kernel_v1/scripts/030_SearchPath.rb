# Added folders and archives join the media lookup once the path cache is reloaded.
def picture(size)
  b = Bitmap.new(size, size)
  b.fill_rect(0, 0, size, size, Color.new(10, 20, 30))
  b
end

def found?(name)
  Bitmap.new(name).dispose
  true
rescue Errno::ENOENT
  false
end

# What an earlier run left behind goes first.
Dir.glob('addon/*').each { |f| File.delete(f) }
Dir.mkdir('addon') unless Dir.exist?('addon')
picture(4).save_png('addon/first.png')
check(!found?('first'), 'not found before add_path')
check_equal('addon', Runtime.add_path('addon'))
check(!found?('first'), 'add_path alone leaves the cache as it was')
check_equal(nil, Runtime.reload_cache)
check(found?('first'), 'found after reload_cache')

picture(5).save_png('addon/later.png')
check(!found?('later'), 'a file saved now waits for the next reload')
Runtime.reload_cache
check(found?('later'), 'the saved file after reload_cache')
check_equal(5, Bitmap.new('later').width)

check_equal('addon', Runtime.remove_path('addon'))
check(!found?('first'), 'remove_path reloads the cache itself')
check_raises(PHYSFSError) { Runtime.remove_path('addon') }

# A ZIP archive with one stored PNG, written here.
def zip_with(name, data)
  crc = Zlib.crc32(data)
  local = [0x04034b50, 10, 0, 0, 0, 0, crc, data.bytesize, data.bytesize, name.bytesize, 0].pack('VvvvvvVVVvv')
  central = [0x02014b50, 10, 10, 0, 0, 0, 0, crc, data.bytesize, data.bytesize, name.bytesize, 0, 0, 0, 0, 0, 0]
            .pack('VvvvvvvVVVvvvvvVV')
  body = local + name + data
  dir = central + name
  body + dir + [0x06054b50, 0, 0, 1, 1, dir.bytesize, body.bytesize, 0].pack('VvvvvVVv')
end

picture(6).save_png('addon/packed.png')
File.binwrite('extra.zip', zip_with('Graphics/packed.png', File.binread('addon/packed.png')))
Runtime.add_path('extra.zip')
check(!found?('Graphics/packed'), 'archive waits for reload_cache')
Runtime.reload_cache
check(found?('Graphics/packed'), 'found in the archive')
check_equal(6, Bitmap.new('Graphics/packed').width)
Runtime.remove_path('extra.zip')
check(!found?('Graphics/packed'), 'archive removed')
