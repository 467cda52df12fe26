# The game learns of window changes through Runtime::Event; the hooks run inside Graphics.update.
module Runtime::Event
  def self.on_window_size_changed(width, height)
    puts "Demo: the window is #{width}x#{height} now"
  end

  def self.on_focus_changed(focused)
    puts(focused ? 'Demo: focused again' : 'Demo: in the background')
  end
end
puts "Demo: #{Runtime.cpu_count} processors, drawn by #{Runtime::Renderer}"
