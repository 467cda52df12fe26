# The Graphics module driving real frames, headless.

# Module and constants.
check_equal(544, Graphics.width, 'width')
check_equal(416, Graphics.height, 'height')
check_equal(32774, Graphics::FUNC_ADD)
check_equal(32779, Graphics::FUNC_REVERSE_SUBTRACT)
check_equal(771, Graphics::ONE_MINUS_SRC_ALPHA)
check_equal(775, Graphics::ONE_MINUS_DST_COLOR)

# Frames advance the counter; extra arguments of update are ignored.
start = Graphics.frame_count
Graphics.update
Graphics.update(1, 2, 3)
check_equal(start + 2, Graphics.frame_count, 'frames counted')
check_equal(7, (Graphics.frame_count = 7), 'frame_count= returns its argument')
Graphics.update
check_equal(8, Graphics.frame_count)

# Frame rate: the version's default; values <= 0 change nothing.
check_equal(60, Graphics.frame_rate, 'default frame rate')
check_equal(-1, (Graphics.frame_rate = -1))
Graphics.frame_rate = 0
check_equal(60, Graphics.frame_rate)
Graphics.frame_rate = 120
check_equal(120, Graphics.frame_rate)
Graphics.frame_rate = 60

# Brightness clamps but the setter returns what it was given.
check_equal(255, Graphics.brightness)
check_equal(999, (Graphics.brightness = 999))
check_equal(255, Graphics.brightness)
Graphics.brightness = -5
check_equal(0, Graphics.brightness)
Graphics.brightness = 128
Graphics.update
check_equal(128, Graphics.brightness)

# Fades end exactly at their target and show one frame each.
count = Graphics.frame_count
Graphics.fadeout(7)
check_equal(0, Graphics.brightness, 'fade-out end')
Graphics.fadein(7)
check_equal(255, Graphics.brightness, 'fade-in end')
check_equal(count + 14, Graphics.frame_count, 'one frame per fade step')

Graphics.wait(3)
check_equal(count + 17, Graphics.frame_count, 'wait frames')

# Freeze: update neither draws nor counts until a transition ends it.
Graphics.freeze
count = Graphics.frame_count
Graphics.update
check_equal(count, Graphics.frame_count, 'frozen update does not count')
Graphics.transition(0)
Graphics.update
check_equal(count + 1, Graphics.frame_count, 'transition(0) ends the freeze')

Graphics.freeze
Graphics.freeze
count = Graphics.frame_count
Graphics.transition(4)
check_equal(count + 4, Graphics.frame_count, 'one frame per transition step')
Graphics.freeze
Graphics.transition
check_equal(count + 12, Graphics.frame_count, 'the default is 8 frames')
Graphics.freeze
Graphics.transition(2, '')
check_equal(count + 14, Graphics.frame_count, 'an empty name is a plain fade')
Graphics.freeze
check_raises(TypeError) { Graphics.transition(10, nil) }
check_raises(TypeError) { Graphics.transition(10, 5) }
Graphics.transition(1)
# Without freezing first a transition does nothing.
count = Graphics.frame_count
Graphics.transition(5)
check_equal(count, Graphics.frame_count, 'transition without freeze')

# Argument rules of the parser.
check_raises(TypeError) { Graphics.wait('x') }
check_raises(ArgumentError) { Graphics.fadein }

# Screen size: refused outside 1..the largest texture; the current size changes nothing.
Graphics.resize_screen(544, 416)
Graphics.resize_screen(640, 480)
check_equal([640, 480], [Graphics.width, Graphics.height], 'resized screen')
Graphics.update
check_raises(ArgumentError) { Graphics.resize_screen(0, 480) }
check_raises(ArgumentError) { Graphics.resize_screen(640, -1) }
check_raises(ArgumentError) { Graphics.resize_screen(1_000_000, 480) }
check_equal([640, 480], [Graphics.width, Graphics.height], 'refused sizes change nothing')

# Flags and their two kinds of results.
check_equal(true, (Graphics.frame_skip = true))
check_equal(true, Graphics.frame_skip)
Graphics.frame_skip = false
Graphics.fixed_ratio = 0
check_equal(0, Graphics.fixed_ratio)
Graphics.fixed_ratio = 5
check_equal(1, Graphics.fixed_ratio)
Graphics.filter = 0
check_equal(0, Graphics.filter)
Graphics.fps_limiter_disabled = 1
check_equal(1, Graphics.fps_limiter_disabled)
Graphics.fps_limiter_disabled = 0
check_equal(false, (Graphics.background_exec = false))
check_equal(false, Graphics.background_exec)
Graphics.background_exec = true
check(Graphics.get_ticks.is_a?(Integer))
check_equal(3, Graphics.get_display_info.size)
check_equal(2, Graphics.get_window_size.size)
Graphics.window_title = 'Renamed'
check_equal('Renamed', Graphics.window_title)
Graphics.add_shader('fx', 'vec4 fx(vec4 p) { return p; }', 'vec4 fx(vec4 c, vec2 t) { return c; }')
Graphics.remove_shader('fx')
Graphics.update

# Window requests travel to the main thread; the frame goes on meanwhile.
check_equal(false, Graphics.fullscreen, 'windowed')
Graphics.resize_window(200, 150)
Graphics.set_window_position(10, 20)
check_equal(2, Graphics.get_window_position.size)
Graphics.update
# Without a movie player the request ends at once instead of hanging the game.
started = Graphics.get_ticks
check_equal(nil, Graphics.play_movie('Movies/None.webm'))
check(Graphics.get_ticks - started < 5000, 'play_movie returned')
Graphics.update
