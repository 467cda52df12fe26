# Operations per second of the bitmap operations games call most: blits, fills, text (plain and
# outlined) and hue changes. Each run ends with a pixel read, which waits for the GPU to finish,
# so queued work is counted. Compare the numbers of one run with each other, not across machines.

def clock
  Process.clock_gettime(Process::CLOCK_MONOTONIC)
end

def report(text)
  $stdout.write(text + "\n")
  $stdout.flush
end

# Runs the block `count` times on `target` and reports operations per second.
def measure(name, target, count)
  target.get_pixel(0, 0)
  start = clock
  count.times { |i| yield i }
  target.get_pixel(0, 0)
  seconds = clock - start
  report(format('%-28s %8d ops in %.3f s: %10.0f ops/s', name, count, seconds, count / seconds))
end

canvas = Bitmap.new(544, 416)
source = Bitmap.new(96, 96)
source.gradient_fill_rect(source.rect, Color.new(255, 0, 0, 200), Color.new(0, 0, 255, 255))
red = Color.new(255, 0, 0)

measure('blt 96x96', canvas, 2_000) { |i| canvas.blt(i % 448, i % 320, source, source.rect) }
measure('blt 96x96 opacity 128', canvas, 2_000) { |i| canvas.blt(i % 448, i % 320, source, source.rect, 128) }
measure('stretch_blt 96x96 -> 192x192', canvas, 1_000) do |i|
  canvas.stretch_blt(Rect.new(i % 352, i % 224, 192, 192), source, source.rect)
end
measure('fill_rect 64x64', canvas, 50_000) { |i| canvas.fill_rect(i % 480, i % 352, 64, 64, red) }

canvas.font.outline = false
canvas.font.shadow = false
measure('draw_text plain', canvas, 2_000) { |i| canvas.draw_text(0, (i % 20) * 20, 544, 24, "Line #{i} of text") }
canvas.font.outline = true
measure('draw_text outlined', canvas, 1_000) { |i| canvas.draw_text(0, (i % 20) * 20, 544, 24, "Line #{i} of text") }
measure('text_size', canvas, 20_000) { |i| canvas.text_size("Line #{i} of text") }

face = Bitmap.new(96, 96)
face.gradient_fill_rect(face.rect, Color.new(255, 0, 0), Color.new(0, 255, 0), true)
measure('hue_change 96x96', face, 1_000) { |i| face.hue_change(i % 359 + 1) }
measure('hue_change 544x416', canvas, 200) { |i| canvas.hue_change(i % 359 + 1) }
exit
