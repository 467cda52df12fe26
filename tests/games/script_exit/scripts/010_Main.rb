finish_test
exit
check(false, 'exit returns')
