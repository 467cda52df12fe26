# The game learns of window changes through Runtime::Event; the hooks run inside Graphics.update.
# Demo.log flushes each line, so these stay in order with the runtime's own log lines.
module Runtime::Event
  def self.on_window_size_changed(width, height)
    Demo.log("the window is #{width}x#{height} now")
  end

  def self.on_focus_changed(focused)
    Demo.log(focused ? 'focused again' : 'in the background')
  end
end
Demo.log("#{Runtime.cpu_count} processors, drawn by #{Runtime::Renderer}")
