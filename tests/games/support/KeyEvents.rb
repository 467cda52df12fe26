# Key events pushed into SDL's event queue, as the window would deliver them, for game tests of
# Input. The main thread's event loop applies them; the helpers update Input until it has.
module KeyEvents
  PUSH = Fiddle::Function.new(Fiddle::Handle::DEFAULT['SDL_PushEvent'], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT)
  KEYDOWN = 0x300
  KEYUP = 0x301

  module_function

  def push(type, scancode)
    # SDL_KeyboardEvent: type, timestamp, windowID, state, repeat, two padding bytes, then the
    # keysym (scancode, keycode, modifiers, unused), inside the 56-byte SDL_Event.
    event = [type, 0, 0, type == KEYDOWN ? 1 : 0, 0, 0, 0, scancode, 0, 0, 0].pack('L3C4l2Sx2L')
    raise 'SDL_PushEvent failed' unless PUSH.call(event.ljust(56, "\0")) == 1
  end

  # Updates Input until the block holds; the update that first sees the event is the update of
  # the press (or the release).
  def update_until(what)
    1000.times do
      Input.update
      return if yield
      sleep 0.002
    end
    raise GameTestFailure, "timed out waiting for #{what}"
  end

  def press(scancode)
    push(KEYDOWN, scancode)
    update_until("the press of key #{scancode}") { Input.press_key?(scancode) }
  end

  def release(scancode)
    push(KEYUP, scancode)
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
