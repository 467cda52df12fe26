# Keyboard, mouse and text events pushed into SDL's event queue, as the window would deliver
# them, for game tests of Input and Mouse. The main thread's event loop applies them; the helpers
# update until the game sees the change.
module InputEvents
  PUSH = Fiddle::Function.new(Fiddle::Handle::DEFAULT['SDL_PushEvent'], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT)
  KEYDOWN = 0x300
  KEYUP = 0x301
  TEXTINPUT = 0x303
  MOUSEMOTION = 0x400
  MOUSEBUTTONDOWN = 0x401
  MOUSEBUTTONUP = 0x402
  MOUSEWHEEL = 0x403

  module_function

  # Every SDL_Event is 56 bytes; each event starts with type, timestamp and window id.
  def push(fields, format)
    raise 'SDL_PushEvent failed' unless PUSH.call(fields.pack(format).ljust(56, "\0")) == 1
  end

  # keysym: scancode, keycode, modifiers, unused; after state, repeat and two padding bytes.
  def push_key(type, scancode)
    push([type, 0, 0, type == KEYDOWN ? 1 : 0, 0, 0, 0, scancode, 0, 0, 0], 'L3C4l2Sx2L')
  end

  # which (mouse 0), button, state, clicks, padding, x, y.
  def push_mouse_button(type, button, clicks = 1)
    push([type, 0, 0, 0, button, type == MOUSEBUTTONDOWN ? 1 : 0, clicks, 0, 0, 0], 'L4C4l2')
  end

  # which, button state, x, y, xrel, yrel.
  def push_mouse_motion(x, y)
    push([MOUSEMOTION, 0, 0, 0, 0, x, y, 0, 0], 'L5l4')
  end

  # which, x, y (vertical steps), direction.
  def push_wheel(steps)
    push([MOUSEWHEEL, 0, 0, 0, 0, steps, 0], 'L4l2L')
  end

  # Up to 31 bytes of UTF-8 text.
  def push_text(text)
    push([TEXTINPUT, 0, 0, text.b], 'L3a32')
  end

  # Updates (Input.update unless told otherwise) until the block holds; the update that first
  # sees the event is the update of the press (or the release).
  def update_until(what, update = -> { Input.update })
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + 20
    while Process.clock_gettime(Process::CLOCK_MONOTONIC) < deadline
      update.call
      return if yield
      sleep 0.002
    end
    raise GameTestFailure, "timed out waiting for #{what}"
  end

  def mouse_until(what, &condition)
    update_until(what, -> { Mouse.update }, &condition)
  end

  def press(scancode)
    push_key(KEYDOWN, scancode)
    update_until("the press of key #{scancode}") { Input.press_key?(scancode) }
  end

  def release(scancode)
    push_key(KEYUP, scancode)
    update_until("the release of key #{scancode}") { !Input.press_key?(scancode) }
  end

  # Holds the key for `updates` updates (the first is the update of the press) and returns, for
  # each flag of `button`, the updates on which it was set; yields each update number.
  def hold(scancode, button, updates)
    seen = { press: [], trigger: [], repeat: [], repeat_key: [] }
    press(scancode)
    (1..updates).each do |u|
      Input.update unless u == 1
      seen[:press] << u if Input.press?(button)
      seen[:trigger] << u if Input.trigger?(button)
      seen[:repeat] << u if Input.repeat?(button)
      seen[:repeat_key] << u if Input.repeat_key?(scancode)
      yield u if block_given?
    end
    release(scancode)
    seen
  end
end
