# Mouse buttons, pointer, wheel and typed text pushed as SDL events reach Mouse and Input.
InputEvents.push_mouse_motion(30, 40)
InputEvents.mouse_until('the pointer to move') { Mouse.x == 30 }
check_equal([30, 40, true], [Mouse.x, Mouse.y, Mouse.move])
Mouse.update
check_equal(false, Mouse.move, 'no motion since the last update')

InputEvents.push_mouse_button(InputEvents::MOUSEBUTTONDOWN, 1, 2)
InputEvents.mouse_until('the left button') { Mouse.press?(:L) }
check_equal([true, true, true, true], [Mouse.press?(1), Mouse.down?(:L), Mouse.click?(:L), Mouse.dbl_clk?(:L)])
check_equal([false, false, false], [Mouse.press?(:R), Mouse.press?('L'), Mouse.press?(0)])
Mouse.update
check_equal([true, false], [Mouse.press?(:L), Mouse.down?(:L)], 'held, no longer new')
InputEvents.push_mouse_button(InputEvents::MOUSEBUTTONUP, 1)
InputEvents.mouse_until('the left button to go up') { !Mouse.press?(:L) }
check_equal([true, false], [Mouse.up?(:L), Mouse.dbl_clk?(:L)])

start = Mouse.scroll
InputEvents.push_wheel(2)
InputEvents.push_wheel(-5)
InputEvents.mouse_until('the wheel') { Mouse.scroll == start - 3 }
Mouse.update
check_equal(start - 3, Mouse.scroll, 'Mouse.update keeps the wheel sum')

check_equal(false, Mouse.visible = false)

# Typed text arrives once; the composition stays empty without an input method.
check_equal(true, Input.set_text_input(true, Rect.new(0, 0, 100, 20)))
Input.text_get
InputEvents.push_text('hé')
InputEvents.push_text('llo')
typed = +''
InputEvents.update_until('the typed text') { (typed << Input.text_get).size >= 4 }
check_equal('héllo', typed)
check_equal(Encoding::UTF_8, typed.encoding)
check_equal('', Input.text_get, 'text is handed out once')
check_equal('', Input.get_text_editing)
check_equal(false, Input.set_text_input(false, Rect.new))

# A cursor from a bitmap; a disposed one is refused.
cursor = Bitmap.new(8, 8)
cursor.fill_rect(0, 0, 8, 8, Color.new(255, 0, 0))
check_equal(nil, Mouse.set_cursor(cursor, 2, 3))
check_equal(nil, Mouse.sys_cursor)
cursor.dispose
check_raises(ZEPHError, 'disposed bitmap') { Mouse.set_cursor(cursor) }
check_raises(TypeError) { Mouse.set_cursor(Color.new) }
finish_test
