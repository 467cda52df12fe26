# How well the frame limiter keeps the frame rate, and what one empty frame costs without it.
# Compare the numbers of one run with each other, not with another machine's.

def clock
  Process.clock_gettime(Process::CLOCK_MONOTONIC)
end

# Mean seconds per Graphics.update over `frames` frames, and the slowest single frame.
def measure(frames)
  longest = 0.0
  start = last = clock
  frames.times do
    Graphics.update
    now = clock
    longest = now - last if now - last > longest
    last = now
  end
  [(clock - start) / frames, longest]
end

def report(text)
  $stdout.write(text + "\n")
  $stdout.flush
end

ms = ->(seconds) { format('%.3f ms', seconds * 1000.0) }

Graphics.fps_limiter_disabled = 0
10.times { Graphics.update }
Graphics.frame_reset
target = 1.0 / Graphics.frame_rate
paced, slowest = measure(600)
report("pacing on:  600 frames at #{Graphics.frame_rate}/s, mean period #{ms[paced]} against " \
       "#{ms[target]} (ratio #{format('%.4f', paced / target)}), slowest frame #{ms[slowest]}")

Graphics.fps_limiter_disabled = 1
10.times { Graphics.update }
empty, slowest = measure(3000)
report("pacing off: empty frame #{ms[empty]} (#{format('%.0f', 1.0 / empty)} frames/s), " \
       "slowest #{ms[slowest]}")
exit
