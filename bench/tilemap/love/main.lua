-- The scene of ../scripts/010_Tilemap.rb: a 100 x 100 map of three layers from one 512 x 512
-- sheet of the same tiles, drawn through one SpriteBatch that holds the visible window and is
-- refilled when the view crosses into another cell, scrolling one pixel a frame right and down.
-- Prints the same report line.
local frames = tonumber(os.getenv("ZEPH_BENCH_FRAMES") or "600")
local width, height = 544, 416
local W, H = 100, 100
local cols, rows = math.floor(width / 32) + 2, math.floor(height / 32) + 2
local image, quads, map, batch, done, start
local ox, oy, cellX, cellY = 0, 0, nil, nil

local function fill(data, x0, y0, w, h, r, g, b)
  for y = y0, y0 + h - 1 do
    for x = x0, x0 + w - 1 do
      data:setPixel(x, y, r / 255, g / 255, b / 255, 1)
    end
  end
end

function love.load()
  local data = love.image.newImageData(512, 512)
  for i = 0, 255 do
    local x, y = (i % 16) * 32, math.floor(i / 16) * 32
    if i < 128 then fill(data, x, y, 32, 32, i * 2, 255 - i * 2, (i * 37) % 256) end
    fill(data, x + 8, y + 8, 16, 16, (i * 53) % 256, (i * 29) % 256, 255 - i)
  end
  image = love.graphics.newImage(data)
  quads = {}
  for i = 0, 255 do
    quads[i] = love.graphics.newQuad((i % 16) * 32, math.floor(i / 16) * 32, 32, 32, 512, 512)
  end
  map = {}
  for layer = 0, 2 do
    map[layer] = {}
    for x = 0, W - 1 do
      for y = 0, H - 1 do
        local t
        if layer == 0 then t = 1 + (x * 7 + y * 13) % 127
        elseif layer == 1 then t = 128 + (x * 5 + y * 3) % 128
        else t = 128 + (x * 11 + y * 17) % 128 end
        map[layer][x * H + y] = t
      end
    end
  end
  batch = love.graphics.newSpriteBatch(image, cols * rows * 3, "dynamic")
  done = -1
end

local function refill()
  batch:clear()
  for layer = 0, 2 do
    local m = map[layer]
    for r = 0, rows - 1 do
      local y = (cellY + r) % H
      for c = 0, cols - 1 do
        local x = (cellX + c) % W
        batch:add(quads[m[x * H + y]], c * 32, r * 32)
      end
    end
  end
end

function love.update()
  if done == 0 then start = love.timer.getTime() end
  ox, oy = ox + 1, oy + 1
  local cx, cy = math.floor(ox / 32), math.floor(oy / 32)
  if cx ~= cellX or cy ~= cellY then
    cellX, cellY = cx, cy
    refill()
  end
end

function love.draw()
  love.graphics.draw(batch, -(ox % 32), -(oy % 32))
  done = done + 1
  if done == frames then
    local seconds = love.timer.getTime() - start
    io.write(string.format("love tilemap frames=%d seconds=%.4f ms_per_frame=%.3f\n",
                           frames, seconds, seconds * 1000.0 / frames))
    io.flush()
    love.event.quit()
  end
end
