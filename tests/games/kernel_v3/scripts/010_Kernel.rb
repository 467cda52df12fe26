# Kernel functions and globals of API version 3 (started with "btest").
check_equal(false, $TEST, '$TEST')
check_equal(true, $BTEST, '$BTEST')
check_equal(false, $DEBUG, '$DEBUG is the interpreter\'s own')

# print and p are the interpreter's own: they write to $stdout, no box.
require 'stringio'
out = StringIO.new
saved = $stdout
$stdout = out
print 'to stdout', 1
p :sym
$stdout = saved
check_equal("to stdout1:sym\n", out.string)

def frames_here
  caller
end
trace = frames_here
check(trace[0] =~ /\A\{\d{4}\}:\d+:in `<main>'\z/, "the interpreter's own caller: #{trace[0]}")
msgbox 'v3 box ', 2
