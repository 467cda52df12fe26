# Kernel functions and globals of API version 1 (started with "debug").
check_equal(true, $DEBUG, '$DEBUG')
check_equal(false, $BTEST, '$BTEST')
check(!defined?(zeph_main), 'no zeph_main before version 3')

# The box texts reach the log (expect.txt holds them).
check_equal(nil, msgbox(1, 'a', nil, ' <- msgbox'))
check_equal(nil, msgbox_p(1, 'a'))
check_equal(nil, print('print ', :goes, ' to a box'))
p [2, 'p goes to a box']
check_equal(nil, msgbox)

# caller leaves out its own frame and the script's top-level evaluation.
def inner_frames
  caller
end

def outer_frames
  inner_frames
end
trace = outer_frames
check_equal(2, trace.size, 'frames')
check(trace[0] =~ /\A\{0001\}:\d+:in `outer_frames'\z/, "first frame #{trace[0]}")
check(trace[1] =~ /\A\{0001\}:\d+\z/, "last frame loses its <main>: #{trace[1]}")
check_equal([], caller, 'top-level caller')
