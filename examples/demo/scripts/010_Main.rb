# The demo game's script: says hello, then keeps the window up until it is closed.
puts 'Demo: the scripts run'
if defined?(Graphics) && Graphics.respond_to?(:update)
  loop { Graphics.update }
end
