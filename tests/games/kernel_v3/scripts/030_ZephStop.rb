# zeph_stop keeps the frames going until something ends them: here a window-size hook.
module Runtime::Event
  def self.on_window_size_changed(_w, _h)
    raise StopIteration, 'resized'
  end
end
before = Graphics.frame_count
Graphics.resize_window(200, 150)
check_raises(StopIteration, 'resized') { zeph_stop }
check(Graphics.frame_count > before, 'zeph_stop drew frames')
finish_test
msgbox 'kernel_v3 checks done'
