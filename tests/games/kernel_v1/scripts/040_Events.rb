# Runtime::Event hooks run inside Graphics.update; one that raises fires once and its exception
# leaves through that update. The main thread resizes the window, so the change arrives a few
# frames later: updates until it has come.
def update_until
  300.times do
    Graphics.update
    return if yield
  end
end

$sizes = []
Graphics.resize_window(320, 200)
sleep 0.2
# Defined after the resize but before the next update: still called.
module Runtime::Event
  def self.on_window_size_changed(w, h)
    $sizes << [w, h]
  end
end
update_until { !$sizes.empty? }
check_equal([[320, 200]], $sizes, 'size hook')
Graphics.update
check_equal([[320, 200]], $sizes, 'once per change')

module Runtime::Event
  def self.on_window_size_changed(w, h)
    $sizes << [w, h]
    raise IndexError, 'hook failed'
  end
end
Graphics.resize_window(300, 180)
check_raises(IndexError, 'hook failed') { update_until { false } }
3.times { Graphics.update }
check_equal([[320, 200], [300, 180]], $sizes, 'a failing hook does not fire again')
class << Runtime::Event
  remove_method :on_window_size_changed
end
Graphics.resize_window(310, 190)
20.times { Graphics.update }
check_equal(2, $sizes.size, 'no hook, no call')

# The focus hook, with a focus event as the window system would send it to the game's window.
window = Fiddle::Function.new(Fiddle::Handle::DEFAULT['SDL_GL_GetCurrentWindow'], [], Fiddle::TYPE_VOIDP).call
window_id = Fiddle::Function.new(Fiddle::Handle::DEFAULT['SDL_GetWindowID'], [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT).call(window)
$focus = []
module Runtime::Event
  def self.on_focus_changed(focused)
    $focus << focused
  end
end
focus_gained = 12
InputEvents.push([0x200, 0, window_id, focus_gained, 0, 0], 'L3Cx3l2')
update_until { !$focus.empty? }
check_equal([true], $focus, 'focus hook')
