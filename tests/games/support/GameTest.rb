# Checks for game tests, packed as the first script of every game test.
#
# A failed check raises GameTestFailure. It is no StandardError, so a game's own `rescue` does not
# swallow it by accident: the run ends with the script-error box, which the runner reports.
# A test that ends normally calls `finish_test`; without it the runner counts the run as failed.
class GameTestFailure < Exception; end

module GameTest
  @checks = 0

  class << self
    attr_accessor :checks
  end

  RESULT_FILE = 'zeph-test-result.txt' unless const_defined?(:RESULT_FILE)
end

def check(condition, what = 'check failed')
  GameTest.checks += 1
  return if condition
  # The box names the test's own line: this script's frames are left out of the backtrace.
  here = caller_locations(0, 1)[0].path
  raise GameTestFailure, what, caller.reject { |line| line.start_with?("#{here}:") }
end

def check_equal(expected, actual, what = nil)
  check(expected == actual, "#{what ? what + ': ' : ''}expected #{expected.inspect}, got #{actual.inspect}")
end

# Runs the block and checks that it raises `klass` (with `message`, when given).
def check_raises(klass, message = nil)
  yield
rescue klass => e
  check(message.nil? || e.message == message, "#{klass}: expected message #{message.inspect}, got #{e.message.inspect}")
  e
else
  check(false, "expected #{klass} to be raised")
end

def finish_test
  File.write(GameTest::RESULT_FILE, "passed #{GameTest.checks} checks\n")
end

# The process's peak resident memory so far, in kB.
def peak_memory_kb
  File.read('/proc/self/status')[/^VmHWM:\s+(\d+)/, 1].to_i
end

# The seconds the block takes.
def seconds_of
  start = Process.clock_gettime(Process::CLOCK_MONOTONIC)
  yield
  Process.clock_gettime(Process::CLOCK_MONOTONIC) - start
end
