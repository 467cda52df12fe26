# Saga::Sprite effects, damage and animations, checked on the screen.
def screen_pixel(x, y)
  Graphics.update
  snap = Graphics.snap_to_bitmap
  pixel = snap.get_pixel(x, y)
  snap.dispose
  pixel
end

def near(a, b, what)
  check((a - b).abs <= 3, "#{what}: expected about #{b}, got #{a}")
end

battler = Saga::Sprite.new
battler.bitmap = solid(32, 32, Color.new(0, 0, 0))
battler.x = 100
battler.y = 100
check(!battler.effect?, 'no effect at first')

# The durations count down by one per update; each effect sets its colour and opacity.
[
  # effect, updates, what to read, value
  [:whiten, 1, :color_alpha, 118],
  [:whiten, 16, :color_alpha, -32], # stored as it is, drawn as 0
  [:appear, 1, :opacity, 16],
  [:appear, 16, :opacity, 255],
  [:escape, 1, :opacity, 246],
  [:escape, 32, :opacity, 0],
  [:collapse, 1, :opacity, 250],
  [:collapse, 48, :opacity, 0],
].each do |effect, updates, reader, value|
  battler.send(effect)
  check(battler.effect?, "#{effect} runs")
  updates.times { battler.update }
  got = reader == :color_alpha ? battler.color.alpha.to_i : battler.opacity
  check_equal(value, got, "#{effect} after #{updates}")
  check_equal(updates < 16 || effect == :escape && updates < 32 || effect == :collapse && updates < 48, battler.effect?,
              "#{effect} still running after #{updates}")
end
check_equal(1, battler.blend_type, 'collapse adds')
check_equal(Color.new(255, 64, 64, 255), battler.color)

# Whitened black shows grey on the screen: 118 of 255 towards white.
battler.whiten
battler.update
near(screen_pixel(110, 110).red, 118, 'whitened black')

battler.appear
16.times { battler.update }
battler.blend_type = 0
battler.color.set(0, 0, 0, 0)
battler.damage(-120, true)
damage = battler.instance_variable_get(:@_damage_sprite)
check_equal([80, 20, 100, 100, 3000], [damage.ox, damage.oy, damage.x, damage.y, damage.z], 'damage sprite')
check_equal([160, 48], [damage.bitmap.width, damage.bitmap.height])
check(battler.effect?, 'damage is an effect')
2.times { battler.update }
check_equal(92, damage.y, 'the number jumps up')
38.times { battler.update }
check(damage.disposed?, 'the damage sprite goes after 40 updates')
check(!battler.effect?, 'and the effect ends')

battler.blink_on
check(battler.blink?, 'blinking')
battler.update
check_equal(Color.new(255, 255, 255, 90), battler.color, 'blink colour after one update')
battler.blink_off
check_equal(Color.new(0, 0, 0, 0), battler.color)
check(!battler.effect?, 'blinking is no effect')

# An animation sheet of green cells; a screen animation with one cell, shown at (320, 240).
solid(960, 192, Color.new(0, 255, 0)).save_png('Graphics/Animations/green.png')
Runtime.reload_cache
def screen_animation
  a = Saga::Animation.new
  a.animation_name = 'green'
  a.position = 3
  a.frame_max = 4
  cells = Table.new(1, 8)
  [0, 0, 0, 100, 0, 0, 255, 0].each_with_index { |v, i| cells[0, i] = v }
  a.frames = Array.new(4) do
    f = Saga::Animation::Frame.new
    f.cell_max = 1
    f.cell_data = cells
    f
  end
  a
end

shared = screen_animation
first = Saga::Sprite.new
second = Saga::Sprite.new
first.animation(shared, true)
second.animation(shared, true)
check_equal(16, first.instance_variable_get(:@_animation_sprites).size, 'the first battler shows it')
check_equal(0, second.instance_variable_get(:@_animation_sprites).size, 'the second shows nothing')
second.x = 40
second.y = 40
cell = first.instance_variable_get(:@_animation_sprites)[0]
check_equal([320, 240, 96, 96, 2000, true], [cell.x, cell.y, cell.ox, cell.oy, cell.z, cell.visible], 'cell placement')
check(!first.instance_variable_get(:@_animation_sprites)[1].visible, 'cells without data stay hidden')
check_equal(255, screen_pixel(320, 240).green, 'the cell is on the screen')
first.x = 10
check_equal(330, cell.x, 'moving the battler moves its cells')
check(first.effect?, 'animations are effects')
Graphics.frame_count = 0
8.times do
  first.update
  second.update
  Graphics.frame_count += 1
end
check(cell.disposed? && !first.effect?, 'the animation ends after its frames')
check(first.instance_variable_get(:@_animation).nil?, 'and is forgotten')

# Replacing a running animation by none ends the effect.
first.animation(screen_animation, false)
check(first.effect?, 'a new animation runs')
first.animation(nil, false)
check(!first.effect?, 'an animation replaced by none is no effect any more')

looping = screen_animation
first.loop_animation(looping)
sprites = first.instance_variable_get(:@_loop_animation_sprites)
first.loop_animation(looping)
check(sprites.equal?(first.instance_variable_get(:@_loop_animation_sprites)), 'the same loop animation goes on')
check(!first.effect?, 'a loop animation is no effect')
first.dispose
check(sprites.all?(&:disposed?) && first.disposed?, 'dispose takes the cells along')
second.dispose
battler.dispose
