# N moving, rotating sprites of one 32x32 bitmap for a fixed number of frames with frame pacing
# off. The same scene is in love/main.lua; run.sh runs both and prints the time ratio.
# ZEPH_BENCH_SPRITES and ZEPH_BENCH_FRAMES set the size of the run.

def clock
  Process.clock_gettime(Process::CLOCK_MONOTONIC)
end

# The last frame counts only once the driver has drawn it: glFinish, looked up through SDL as the
# runtime looks up its own GL functions, ends the timing on both sides.
def gl_finish
  require 'fiddle'
  lookup = Fiddle::Function.new(Fiddle::Handle::DEFAULT['SDL_GL_GetProcAddress'],
                                [Fiddle::TYPE_VOIDP], Fiddle::TYPE_VOIDP)
  address = lookup.call('glFinish')
  raise 'no glFinish' if address.null?
  Fiddle::Function.new(address, [], Fiddle::TYPE_VOID)
end

count = (ENV['ZEPH_BENCH_SPRITES'] || '1000').to_i
frames = (ENV['ZEPH_BENCH_FRAMES'] || '200').to_i
width, height = Graphics.width, Graphics.height

image = Bitmap.new(32, 32)
image.gradient_fill_rect(image.rect, Color.new(255, 80, 0), Color.new(0, 120, 255), true)

# The same deterministic start as the other runtime's scene: position, speed and spin per sprite.
sprites = Array.new(count) do |i|
  s = Sprite.new
  s.bitmap = image
  s.ox = 16
  s.oy = 16
  s
end
state = Array.new(count) do |i|
  [(i * 37) % width, (i * 91) % height, (i % 7) - 3, (i % 5) - 2, (i % 11) - 5]
end

Graphics.fps_limiter_disabled = 1
finish = gl_finish
Graphics.update
finish.call
start = clock
frames.times do
  count.times do |i|
    st = state[i]
    x = st[0] + st[2]
    y = st[1] + st[3]
    x %= width
    y %= height
    st[0] = x
    st[1] = y
    s = sprites[i]
    s.x = x
    s.y = y
    s.angle = (s.angle + st[4]) % 360
  end
  Graphics.update
end
finish.call
seconds = clock - start
$stdout.write(format("zeph sprites=%d frames=%d seconds=%.4f ms_per_frame=%.3f\n",
                     count, frames, seconds, seconds * 1000.0 / frames))
$stdout.flush
exit
