# Version 1: integer button constants, repeats every 4 updates after 15.
check_equal([2, 4, 6, 8, 11, 12, 13], [Input::DOWN, Input::LEFT, Input::RIGHT, Input::UP, Input::A, Input::B, Input::C])

# X drives B, a repeatable key.
names_never_match = true
x = InputEvents.hold(27, Input::B, 40) do
  names_never_match &&= !Input.press?(:B) && !Input.press?('B')
end
check_equal((1..40).to_a, x[:press], 'B pressed while X is held')
check_equal([1], x[:trigger], 'B triggered')
check_equal([1, 16, 20, 24, 28, 32, 36, 40], x[:repeat], 'B repeated')
check_equal([15, 19, 23, 27, 31, 35, 39], x[:repeat_key], 'X repeated as a raw key')
check(names_never_match, 'Symbols and Strings name no button in version 1')
check_equal(false, Input.press?(Input::B), 'B released')

# Space drives C but never repeats it.
space = InputEvents.hold(44, Input::C, 30)
check_equal((1..30).to_a, space[:press], 'C pressed while Space is held')
check_equal([1], space[:trigger], 'C triggered')
check_equal([], space[:repeat], 'C never repeated through Space')

# The arrows give the directions.
InputEvents.press(79)
check_equal([6, 6], [Input.dir4, Input.dir8], 'Right')
InputEvents.press(82)
check_equal([8, 9], [Input.dir4, Input.dir8], 'Right then Up')
InputEvents.release(82)
check_equal([6, 6], [Input.dir4, Input.dir8], 'back to Right')
InputEvents.release(79)
check_equal([0, 0], [Input.dir4, Input.dir8], 'no direction')
finish_test
