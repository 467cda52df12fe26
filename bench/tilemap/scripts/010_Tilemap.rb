# A full-screen map of three layers scrolling one pixel a frame, right and down, for a fixed
# number of frames with frame pacing off. The same scene is in love/main.lua; run.sh runs both and
# prints the time ratio. ZEPH_BENCH_FRAMES sets the length of the run.

def clock
  Process.clock_gettime(Process::CLOCK_MONOTONIC)
end

frames = (ENV['ZEPH_BENCH_FRAMES'] || '600').to_i

# Sheet B: 256 tiles, each its own colour with a darker inner square (layers 1 and 2 use tiles
# that are transparent around that square, so all three layers show).
sheet = Bitmap.new(512, 512)
256.times do |i|
  x, y = (i % 16) * 32, (i / 16) * 32
  if i < 128
    sheet.fill_rect(x, y, 32, 32, Color.new(i * 2, 255 - i * 2, (i * 37) % 256))
  end
  sheet.fill_rect(x + 8, y + 8, 16, 16, Color.new((i * 53) % 256, (i * 29) % 256, 255 - i))
end

# The B id of sheet tile (column, row).
def b_id(i)
  col, row = i % 16, i / 16
  (col / 8) * 128 + row * 8 + col % 8
end

W, H = 100, 100
map = Table.new(W, H, 3)
W.times do |x|
  H.times do |y|
    map[x, y, 0] = b_id(1 + (x * 7 + y * 13) % 127)
    map[x, y, 1] = b_id(128 + (x * 5 + y * 3) % 128)
    map[x, y, 2] = b_id(128 + (x * 11 + y * 17) % 128)
  end
end

tilemap = Tilemap.new
tilemap.bitmaps[5] = sheet
tilemap.map_data = map

Graphics.fps_limiter_disabled = 1
Graphics.update
start = clock
frames.times do
  tilemap.ox += 1
  tilemap.oy += 1
  tilemap.update
  Graphics.update
end
seconds = clock - start
$stdout.write(format("zeph tilemap frames=%d seconds=%.4f ms_per_frame=%.3f\n", frames, seconds, seconds * 1000.0 / frames))
$stdout.flush
exit
