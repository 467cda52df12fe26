# F1 opens the settings window while the game runs on behind it; a click on Up's first slot, J and
# Return bind J to Up: the game's Input has it at its next update and the binding file holds it.
module SettingsWindowEvents
  LIB = Fiddle::Handle::DEFAULT
  GL_WINDOW = Fiddle::Function.new(LIB['SDL_GL_GetCurrentWindow'], [], Fiddle::TYPE_VOIDP)
  WINDOW_ID = Fiddle::Function.new(LIB['SDL_GetWindowID'], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT)
  WINDOW_FROM_ID = Fiddle::Function.new(LIB['SDL_GetWindowFromID'], [Fiddle::TYPE_INT], Fiddle::TYPE_VOIDP)

  module_function

  # SDL numbers windows in the order they are made: the settings window is the one after the game's.
  def settings_window
    WINDOW_ID.call(GL_WINDOW.call) + 1
  end

  # Events for a window that does not exist yet are dropped: a slow machine (a sanitizer build on
  # an X server) may take a while to open it.
  def open?(window)
    !WINDOW_FROM_ID.call(window).null?
  end

  def key(window, type, scancode, keycode)
    InputEvents.push([type, 0, window, type == InputEvents::KEYDOWN ? 1 : 0, 0, 0, 0, scancode, keycode, 0, 0],
                     'L3C4l2Sx2L')
  end

  def tap(window, scancode, keycode)
    key(window, InputEvents::KEYDOWN, scancode, keycode)
    key(window, InputEvents::KEYUP, scancode, keycode)
  end

  def click(window, x, y)
    InputEvents.push([InputEvents::MOUSEBUTTONDOWN, 0, window, 0, 1, 1, 1, 0, x, y], 'L4C4l2')
    InputEvents.push([InputEvents::MOUSEBUTTONUP, 0, window, 0, 1, 0, 1, 0, x, y], 'L4C4l2')
  end
end

J = 13
# The file this run writes is read by the next start: it goes again however this run ends.
at_exit { File.delete('settings.cfg1') if File.exist?('settings.cfg1') }
Input.update
check(!Input.get_keys_from_flag(Input::UP).include?(J), 'J drives nothing at first')
check(Input.get_keys_from_flag(Input::UP).include?(82), 'the Up arrow drives Up')

window = SettingsWindowEvents.settings_window
InputEvents.push_key(InputEvents::KEYDOWN, 58) # F1, in the game window
InputEvents.push_key(InputEvents::KEYUP, 58)
start = Graphics.frame_count
30.times { Graphics.update }
check_equal(start + 30, Graphics.frame_count, 'the game runs on behind the window')
deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + 20
Graphics.update until SettingsWindowEvents.open?(window) || Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
check(SettingsWindowEvents.open?(window), 'F1 opens the settings window')

SettingsWindowEvents.click(window, 60, 10)      # Up, first slot
SettingsWindowEvents.tap(window, J, 'j'.ord)
SettingsWindowEvents.tap(window, 40, 13)        # Return: OK
InputEvents.update_until('J bound to Up') { Input.get_keys_from_flag(Input::UP).include?(J) }
check(!Input.get_keys_from_flag(Input::UP).include?(82), 'J took the Up arrow\'s slot')
check(Input.get_keys_from_flag(Input::L).include?(20), 'the other buttons keep their keys')

InputEvents.press(J)
check(Input.press?(Input::UP), 'J presses Up')
InputEvents.release(J)

data = File.binread('settings.cfg1')
signature, version, count = data.unpack('L<3')
check_equal([0x20200301, 1], [signature, version])
records = data[12, count * 16].unpack('l<*').each_slice(4).to_a
check(records.include?([1, J, 0, Input::UP]), 'the file binds J to Up')
check(!records.include?([1, 82, 0, Input::UP]))
check_equal(17, count, 'every default but the replaced one, and J')
finish_test
