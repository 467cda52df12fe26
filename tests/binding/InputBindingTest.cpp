// The script modules Input and Mouse over an Input whose raw state the test writes. The modules
// are defined with Integer constants (no version 3 name table); the version-3 names are covered
// by the game tests.
#include "RubyTestEnvironment.h"

#include "core/EngineState.h"
#include "core/input/BindingFile.h"
#include "core/input/Input.h"
#include "core/input/RawInputState.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
class ScriptInput : public ::testing::Test
{
protected:
	RawInputState raw;
	EngineState state;
	std::unique_ptr<Input> input;
	EngineState *savedState = nullptr;
	int savedVersion = 0;

	void SetUp() override
	{
		savedState = g_state;
		savedVersion = g_apiVersion;
		g_apiVersion = 1;
		input = std::make_unique<Input>(nullptr, raw);
		input->rebuildBindings(defaultBindings(1));
		state.parts.input = input.get();
		g_state = &state;
	}
	void TearDown() override
	{
		g_state = savedState;
		g_apiVersion = savedVersion;
	}
};

TEST_F(ScriptInput, ButtonArgumentsAndCounts)
{
	raw.keyDown(27); // X drives B
	evalRuby("Input.update");
	expectRuby({
	    {"[Input.press?(Input::B), Input.trigger?(12), Input.repeat?(12)]", "[true, true, true]"},
	    // Outside version 3 names are no buttons; nor are nil, Floats or other objects.
	    {"[:B, 'B', nil, 12.0, [12]].map { |b| Input.press?(b) }", "[false, false, false, false, false]"},
	    {"Input.press?(2**70)", "false"},
	    {"Input.press?", "ArgumentError: wrong number of arguments (0 for 1)"},
	    {"Input.trigger?(12, 13)", "ArgumentError: wrong number of arguments (2 for 1)"},
	    {"Input.press_key?(27)", "true"},
	    {"Input.press_key?('x')", "TypeError: Argument 0: Expected fixnum"},
	    {"[Input.recent_triggered, Input.recent_pressed]", "[27, 27]"},
	    {"[Input.dir4, Input.dir8]", "[0, 0]"},
	});
	raw.keyUp(27);
	EXPECT_EQ(evalRuby("Input.press?(Input::B)"), "true") << "flags change only on update";
	EXPECT_EQ(evalRuby("Input.update; Input.press?(Input::B)"), "false");
}

TEST_F(ScriptInput, SetKeysFromFlagChecksItsArguments)
{
	expectRuby({
	    {"Input.get_keys_from_flag(Input::C)", "[44, 40, 6]"},
	    {"Input.set_keys_from_flag(Input::C, [44, 40.9])", "nil"},
	    {"Input.get_keys_from_flag(Input::C)", "[44, 40]"},
	    {"Input.set_keys_from_flag(Input::C, 44)", "TypeError: wrong argument type Integer (expected Array)"},
	    {"Input.set_keys_from_flag(Input::C, nil)", "TypeError: wrong argument type nil (expected Array)"},
	    {"Input.set_keys_from_flag(Input::C, [4, 'x'])", "TypeError: no implicit conversion of String into Integer"},
	    {"Input.set_keys_from_flag(Input::C, [2**70])", "RangeError: bignum too big to convert into `long'"},
	    {"Input.set_keys_from_flag(Input::C, true)", "TypeError: wrong argument type true (expected Array)"},
	    {"Input.set_keys_from_flag(Input::C, {})", "TypeError: wrong argument type Hash (expected Array)"},
	    {"Input.set_keys_from_flag(Input::C)", "ArgumentError: wrong number of arguments (1 for 2)"},
	    {"Input.get_keys_from_flag(Input::C)", "[44, 40]"}, // failed calls changed nothing
	    {"Input.set_keys_from_flag(2**70, [4])", "nil"},
	    {"Input.set_keys_from_flag(Input::A, [2**40, -7, 600])", "nil"},
	});
	for (int i = 0; i < RawInputState::KeyCount; ++i)
		raw.keyDown(i);
	EXPECT_EQ(evalRuby("Input.update; [Input.press?(Input::A), Input.press?(2**70), Input.press?(0)]"),
	          "[false, false, false]");
}

TEST_F(ScriptInput, MouseButtonsBySymbolOrNumber)
{
	raw.mouseButtonDown(1, 2);
	raw.setMousePosition(30, 40);
	evalRuby("Mouse.update");
	expectRuby({
	    {"[Mouse::L, Mouse::M, Mouse::R]", "[:L, :M, :R]"},
	    {"[:L, 1, 'L', :X, 0, nil].map { |b| Mouse.press?(b) }", "[true, true, false, false, false, false]"},
	    {"[Mouse.down?(:L), Mouse.click?(:L), Mouse.dbl_clk?(:L), Mouse.up?(:L)]", "[true, true, true, false]"},
	    {"Mouse.press?(9)", "false"}, // reads the right button
	    {"Mouse.press?", "ArgumentError: wrong number of arguments (0 for 1)"},
	    {"[Mouse.x, Mouse.y, Mouse.move]", "[30, 40, true]"},
	    {"Mouse.visible = false", "false"},
	    {"Mouse.send(:visible=, 1, 2)", "ArgumentError: wrong number of arguments (2 for 1)"},
	    {"Mouse.set_cursor(5)", "TypeError: wrong argument type Integer (expected Bitmap)"},
	});
	raw.mouseButtonDown(3, 1);
	raw.addMouseWheel(-3);
	EXPECT_EQ(evalRuby("Mouse.update; [Mouse.press?(9), Mouse.down?(:L), Mouse.scroll, Mouse.move]"),
	          "[true, false, -3, false]");
}

TEST_F(ScriptInput, TextAndClipboardArguments)
{
	expectRuby({
	    {"Input.text_get", "\"\""},
	    {"[Input.get_text_editing, Input.get_text_pos, Input.get_text_length]", "[\"\", 0, 0]"},
	    {"Input.set_text_input(true, 5)", "TypeError: wrong argument type Integer (expected Rect)"},
	    {"Input.set_text_input(false, Rect.new(1, 2, 3, 4))", "false"},
	    {"Input.clipboard = 5", "TypeError: no implicit conversion of Integer into String"},
	});
}
} // namespace
