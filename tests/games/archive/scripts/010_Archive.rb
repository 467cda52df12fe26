# Runs from the game's archive: this script itself was read from it.

def rgb(name)
  c = Bitmap.new("Graphics/Pictures/#{name}").get_pixel(1, 1)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

check_equal([255, 255, 255], rgb('INSIDE'), 'a picture only in the archive, in any case')
check_equal([255, 0, 0], rgb('Both'), 'the archive hides the loose file of the same path')
check_equal([0, 0, 255], rgb('Loose'), 'loose files beside the archive are still found')
check(!File.exist?('Data/Scripts.kqdata'), 'the scripts are not loose in the game folder')
check_raises(Errno::ENOENT) { Bitmap.new('Graphics/Pictures/Missing') }
finish_test
