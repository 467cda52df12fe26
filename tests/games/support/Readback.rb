# Table checks for game tests of script properties.

# Each row: [receiver, attribute, value given, value read back]. The setter returns what it was
# given, and the getter answers the value read back, which differs from its answer before: a
# setter wired to nothing, or to a neighbour's setter, fails its row.
def check_readback(rows)
  rows.each do |receiver, name, value, expected|
    label = "#{receiver.is_a?(Module) ? receiver : receiver.class}.#{name}"
    check(receiver.public_send(name) != expected, "#{label}: #{expected.inspect} is the value before")
    check_equal(value, receiver.public_send("#{name}=", value), "#{label}= returns its argument")
    check_equal(expected, receiver.public_send(name), label)
  end
end

# Calls Graphics.update until the block holds: what the main thread does for the game is seen
# a few frames later.
def frames_until(what)
  deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + 10
  until yield
    raise GameTestFailure, "timed out waiting for #{what}" if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
    Graphics.update
  end
end

# The colour at (x, y) of the screen as [red, green, blue], rounded down.
def screen_pixel(x, y)
  c = Graphics.snap_to_bitmap.get_pixel(x, y)
  [c.red.to_i, c.green.to_i, c.blue.to_i]
end

# Checks each channel of `actual` against `expected` within `slack` (GL rounds 0.5 either way).
def check_near(expected, actual, what, slack = 2)
  close = expected.size == actual.size && expected.zip(actual).all? { |e, a| (e - a).abs <= slack }
  check(close, "#{what}: expected #{expected.inspect}, got #{actual.inspect}")
end
