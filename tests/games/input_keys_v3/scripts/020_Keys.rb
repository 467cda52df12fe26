# Version 3: button constants are their own names, repeats every 6 updates after 23.
check_equal('B', Input::B)
check_equal(:L, Mouse::L)

agree = true
x = InputEvents.hold(27, Input::B, 40) do
  flags = [Input::B, 'B', :B, 12].map { |b| [Input.press?(b), Input.trigger?(b), Input.repeat?(b)] }
  agree &&= flags.uniq.size == 1
  agree &&= !Input.trigger?('Q') && !Input.press?(0)
end
check_equal((1..40).to_a, x[:press], 'B pressed while X is held')
check_equal([1], x[:trigger], 'B triggered')
check_equal([1, 24, 30, 36], x[:repeat], 'B repeated')
check_equal([23, 29, 35], x[:repeat_key], 'X repeated as a raw key')
check(agree, 'the constant, its String, its Symbol and the code ask the same')

space = InputEvents.hold(44, Input::C, 30)
check_equal([1], space[:trigger], 'C triggered')
check_equal([], space[:repeat], 'C never repeated through Space')

# Rebinding C to D, in memory.
Input.set_keys_from_flag(Input::C, [7])
check_equal([7], Input.get_keys_from_flag(:C))
d = InputEvents.hold(7, :C, 3)
check_equal([1, 2, 3], d[:press], 'D now drives C')
check_equal([], InputEvents.hold(44, :C, 2)[:press], 'Space no longer does')
check_raises(TypeError) { Input.set_keys_from_flag(Input::C, 44) }
check_raises(ArgumentError) { Input.press? }
check_raises(ArgumentError) { Input.set_keys_from_flag(Input::C) }
check_equal([7], Input.get_keys_from_flag('C'), 'a failed call changes nothing')
finish_test
