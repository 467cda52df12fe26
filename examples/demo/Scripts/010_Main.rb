# The demo's main loop: keeps the window alive until it is closed.
loop do
  Graphics.update
end
