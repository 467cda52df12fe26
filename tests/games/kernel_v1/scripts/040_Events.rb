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
