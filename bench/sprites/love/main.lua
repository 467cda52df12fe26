-- The scene of ../scripts/010_Sprites.rb: N moving, rotating sprites of one 32x32 image, a fixed
-- number of frames, no vsync. Prints the same report line.
local count = tonumber(os.getenv("ZEPH_BENCH_SPRITES") or "1000")
local frames = tonumber(os.getenv("ZEPH_BENCH_FRAMES") or "200")
local width, height = 544, 416
local image, state, done, start

-- The last frame counts only once the driver has drawn it: glFinish through SDL's lookup, as in
-- the other runtime's scene.
local ffi = require("ffi")
ffi.cdef("void *SDL_GL_GetProcAddress(const char *name);")
local glFinish = ffi.cast("void (*)(void)", ffi.C.SDL_GL_GetProcAddress("glFinish"))

function love.load()
  local data = love.image.newImageData(32, 32)
  for y = 0, 31 do
    local t = y / 31
    for x = 0, 31 do
      data:setPixel(x, y, 1 - t, (80 + 40 * t) / 255, t, 1)
    end
  end
  image = love.graphics.newImage(data)
  state = {}
  for i = 0, count - 1 do
    state[i + 1] = {(i * 37) % width, (i * 91) % height, (i % 7) - 3, (i % 5) - 2, (i % 11) - 5, 0}
  end
  done = -1
end

function love.update()
  if done == 0 then
    glFinish()
    start = love.timer.getTime()
  end
  for i = 1, count do
    local st = state[i]
    st[1] = (st[1] + st[3]) % width
    st[2] = (st[2] + st[4]) % height
    st[6] = (st[6] + st[5]) % 360
  end
end

function love.draw()
  for i = 1, count do
    local st = state[i]
    love.graphics.draw(image, st[1], st[2], -math.rad(st[6]), 1, 1, 16, 16)
  end
  done = done + 1
  if done == frames then
    love.graphics.present()
    glFinish()
    local seconds = love.timer.getTime() - start
    io.write(string.format("love sprites=%d frames=%d seconds=%.4f ms_per_frame=%.3f\n",
                           count, frames, seconds, seconds * 1000.0 / frames))
    io.flush()
    love.event.quit()
  end
end
