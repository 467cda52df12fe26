# The Input and Mouse methods without a caller elsewhere: a key's trigger and repeat, the text
# input flag, the clipboard, the cursor and the pointer's warp.
key = 7 # D
InputEvents.press(key)
check_equal([true, false], [Input.trigger_key?(key), Input.trigger_key?(key + 1)], 'triggered on the press')
check(Input.recent_repeated != key, 'no repeat yet')
Input.update
check_equal(false, Input.trigger_key?(key), 'held, no longer new')
InputEvents.update_until('the key to repeat') { Input.repeat_key?(key) }
check_equal(key, Input.recent_repeated)
InputEvents.release(key)

Input.set_text_input(true, Rect.new(0, 0, 100, 20))
InputEvents.update_until('text input on') { Input.get_text_input }
Input.set_text_input(false, Rect.new)
InputEvents.update_until('text input off') { !Input.get_text_input }

text = 'zeph clipboard ü'
check(Input.clipboard != text, 'the clipboard holds something else first')
check_equal(text, (Input.clipboard = text))
check_equal(text, Input.clipboard)
check_equal(Encoding::UTF_8, Input.clipboard.encoding)
check_raises(TypeError) { Input.clipboard = 5 }

Mouse.visible = true
InputEvents.mouse_until('the cursor shown') { Mouse.visible }
Mouse.visible = false
InputEvents.mouse_until('the cursor hidden') { !Mouse.visible }

check_equal(nil, Mouse.set_pos(70, 50))
InputEvents.mouse_until('the pointer warped') { [Mouse.x, Mouse.y] == [70, 50] }
finish_test
