# The reset class raised by the scripts themselves runs them again from the first, once.
$runs = ($runs || 0) + 1
File.open('runs.txt', 'a') { |f| f.puts $runs }
raise ZEPHReset if $runs == 1
check_equal(2, $runs, 'runs')
check($ZEPH_SCRIPTS.all? { |entry| entry[3].is_a?(String) }, 'inflated texts are kept across the reset')
finish_test
