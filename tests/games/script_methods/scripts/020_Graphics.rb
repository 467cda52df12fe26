# Graphics: the window flags, a frame reset and a pause.
check_readback([[Graphics, :vsync, true, true]])
Graphics.vsync = false

check_equal(true, (Graphics.fullscreen = true))
frames_until('the full screen') { Graphics.fullscreen }
check_equal(false, Graphics.send(:fullscreen=, false))
frames_until('the window again') { !Graphics.fullscreen }

# A frame reset restarts the pacing only: the frame count and live objects stay.
kept = Bitmap.new(2, 2)
Graphics.frame_count = 40
check_equal(nil, Graphics.frame_reset)
check_equal([40, false], [Graphics.frame_count, kept.disposed?])

check(seconds_of { check_equal(nil, Graphics.delay(150)) } >= 0.15, 'delay waits its milliseconds')
