# Window under API version 3: four integers or nothing, defaults of version 3.
w = Window.new
check_equal([0, 0, 0, 0, 12, 192, 100, 255, nil],
            [w.x, w.y, w.width, w.height, w.padding, w.back_opacity, w.z, w.openness, w.viewport])
three = Window.new(1, 2, 3)
check_equal([0, 0, 0, 0], [three.x, three.y, three.width, three.height])
four = Window.new(1, 2, 30, 40)
check_equal([1, 2, 30, 40], [four.x, four.y, four.width, four.height])
check_raises(TypeError) { Window.new('a', 2, 3, 4) }
check_equal([1, 1], [four.contents.width, four.contents.height])

# Drawn: the contents at padding 12 from the window's corner.
contents = Bitmap.new(50, 50)
contents.fill_rect(contents.rect, Color.new(0, 0, 255))
four.contents = contents
four.x = 20
four.y = 20
four.width = 80
four.height = 80
Graphics.update
shot = Graphics.snap_to_bitmap
check_equal(255, shot.get_pixel(32, 32).blue.to_i, 'contents start 12 inside')
check_equal(0, shot.get_pixel(31, 31).blue.to_i, 'not before the padding')
finish_test
