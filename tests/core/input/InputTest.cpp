// Input driven through a RawInputState written directly, as the event loop would.
#include "core/EngineState.h"
#include "core/ThreadBridge.h"
#include "core/input/BindingFile.h"
#include "core/input/Input.h"
#include "core/input/RawInputState.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
enum Scancode
{
	KeyA = 4,
	KeyC = 6,
	KeyD = 7,
	KeyX = 27,
	KeyZ = 29,
	KeyReturn = 40,
	KeyEscape = 41,
	KeySpace = 44,
	KeyF5 = 62,
	KeyRight = 79,
	KeyLeft = 80,
	KeyDown = 81,
	KeyUp = 82,
	KeyKeypadEnter = 88,
	KeyLeftShift = 225,
	KeyRightShift = 229,
};

class InputTest : public ::testing::Test
{
protected:
	RawInputState raw;
	std::unique_ptr<Input> input;

	void start(int version, const std::vector<BindingRecord> &records)
	{
		g_apiVersion = version;
		input = std::make_unique<Input>(nullptr, raw);
		input->rebuildBindings(records);
	}
	void start(int version) { start(version, defaultBindings(version)); }

	// Runs `updates` updates and returns the 1-based numbers of those on which `flag` held.
	template <typename Flag> std::vector<int> updatesWhere(int updates, Flag flag)
	{
		std::vector<int> hits;
		for (int u = 1; u <= updates; ++u)
		{
			input->update();
			if (flag())
				hits.push_back(u);
		}
		return hits;
	}
};

TEST_F(InputTest, HeldButtonRepeatsOnThePressAndThenByVersion)
{
	struct Case
	{
		int version;
		std::vector<int> repeatedOn;
	};
	const Case cases[] = {
	    {1, {1, 16, 20, 24, 28, 32, 36, 40}},
	    {2, {1, 24, 30, 36}},
	    {3, {1, 24, 30, 36}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.version);
		raw.clearInput();
		start(c.version);
		raw.keyDown(KeyX); // X drives B
		EXPECT_EQ(updatesWhere(40, [&] { return input->repeat(ButtonB); }), c.repeatedOn);
		EXPECT_TRUE(input->press(ButtonB));
		EXPECT_FALSE(input->trigger(ButtonB));
	}
}

TEST_F(InputTest, JoystickControlsRepeatLikeRepeatableKeys)
{
	start(1, {BindingRecord::joyButton(3, ButtonA), BindingRecord::joyAxis(1, 0, ButtonUp),
	          BindingRecord::joyHat(0, 8, ButtonLeft)});
	const std::vector<int> expected = {1, 16, 20};

	raw.setJoyButton(3, true);
	EXPECT_EQ(updatesWhere(20, [&] { return input->repeat(ButtonA); }), expected);
	raw.setJoyButton(3, false);
	input->update();

	raw.setJoyAxis(1, -20000);
	EXPECT_EQ(updatesWhere(20, [&] { return input->repeat(ButtonUp); }), expected);
	raw.setJoyAxis(1, 0);
	input->update();

	raw.setJoyHat(0, 8);
	EXPECT_EQ(updatesWhere(20, [&] { return input->repeat(ButtonLeft); }), expected);
}

TEST_F(InputTest, NonRepeatableKeysNeverRepeatTheirButton)
{
	for (int key : {KeySpace, KeyReturn, KeyEscape, KeyLeftShift})
	{
		SCOPED_TRACE(key);
		raw.clearInput();
		start(1);
		raw.keyDown(key);
		const int button = key == KeyEscape ? ButtonB : key == KeyLeftShift ? ButtonA : ButtonC;
		EXPECT_EQ(updatesWhere(40, [&] { return input->repeat(button); }), std::vector<int>{});
		EXPECT_EQ(updatesWhere(1, [&] { return input->press(button); }), std::vector<int>{1});
	}
}

TEST_F(InputTest, TriggerOnlyOnTheUpdateOfThePress)
{
	start(3);
	raw.keyDown(KeySpace);
	EXPECT_EQ(updatesWhere(5, [&] { return input->trigger(ButtonC); }), std::vector<int>{1});
	raw.keyUp(KeySpace);
	input->update();
	EXPECT_FALSE(input->press(ButtonC));
	raw.keyDown(KeyReturn); // another control of C: a new press
	input->update();
	EXPECT_TRUE(input->trigger(ButtonC));
	// A second control joining an already held button does not trigger it again.
	raw.keyDown(KeyZ);
	input->update();
	EXPECT_TRUE(input->press(ButtonC));
	EXPECT_FALSE(input->trigger(ButtonC));
}

TEST_F(InputTest, NonRepeatablePressStopsARunningRepeat)
{
	start(1);
	raw.keyDown(KeyDown);
	EXPECT_EQ(updatesWhere(16, [&] { return input->repeat(ButtonDown); }), (std::vector<int>{1, 16}));

	raw.keyDown(KeyLeftShift); // fixed SHIFT binding, cannot repeat
	EXPECT_EQ(updatesWhere(30, [&] { return input->repeat(ButtonDown); }), std::vector<int>{});
	raw.keyUp(KeyLeftShift);
	EXPECT_EQ(updatesWhere(30, [&] { return input->repeat(ButtonDown); }), std::vector<int>{});
	EXPECT_TRUE(input->press(ButtonDown));

	raw.keyUp(KeyDown);
	input->update();
	raw.keyDown(KeyDown);
	EXPECT_EQ(updatesWhere(16, [&] { return input->repeat(ButtonDown); }), (std::vector<int>{1, 16}));
}

TEST_F(InputTest, NewestRepeatableButtonTakesOverTheRepeat)
{
	start(1);
	raw.keyDown(KeyDown);
	updatesWhere(5, [] { return false; });
	raw.keyDown(KeyRight);
	EXPECT_EQ(updatesWhere(20, [&] { return input->repeat(ButtonRight); }), (std::vector<int>{1, 16, 20}));
	raw.keyUp(KeyRight);
	// The old repeat is not resumed after the newer button is released.
	EXPECT_EQ(updatesWhere(20, [&] { return input->repeat(ButtonDown); }), std::vector<int>{});
}

TEST_F(InputTest, RawKeysRepeatByVersionWithoutThePress)
{
	struct Case
	{
		int version;
		std::vector<int> repeatedOn;
	};
	const Case cases[] = {{1, {15, 19, 23, 27}}, {2, {23, 29}}, {3, {23, 29}}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.version);
		raw.clearInput();
		start(c.version);
		raw.keyDown(KeyD);
		EXPECT_EQ(updatesWhere(30, [&] { return input->repeatKey(KeyD); }), c.repeatedOn);
		// Every key repeats, including those whose buttons do not.
		raw.keyDown(KeySpace);
		std::vector<int> spaceRepeats = updatesWhere(30, [&] { return input->repeatKey(KeySpace); });
		ASSERT_FALSE(spaceRepeats.empty());
		EXPECT_EQ(spaceRepeats.front(), c.repeatedOn.front());
	}
}

TEST_F(InputTest, RecentKeysNameTheHighestScancodeAndTheLastPressed)
{
	start(1);
	raw.keyDown(KeyA);
	raw.keyDown(KeyX);
	raw.keyDown(KeyD); // pressed last, lower scancode
	input->update();
	EXPECT_EQ(input->recentTriggered(), KeyX);
	EXPECT_EQ(input->recentPressed(), KeyD);
	EXPECT_TRUE(input->triggerKey(KeyA));
	EXPECT_EQ(input->recentRepeated(), 0);

	for (int u = 2; u < 15; ++u)
		input->update();
	EXPECT_EQ(input->recentTriggered(), 0);
	EXPECT_EQ(input->recentRepeated(), 0);
	input->update(); // held update 15: all three repeat
	EXPECT_EQ(input->recentRepeated(), KeyX);

	raw.keyUp(KeyD); // the last pressed key released: nothing recent
	input->update();
	EXPECT_EQ(input->recentPressed(), 0);
}

TEST_F(InputTest, KeyQueriesClampTheScancode)
{
	start(1);
	raw.keyDown(0);
	raw.keyDown(511);
	input->update();
	EXPECT_TRUE(input->pressKey(-40));
	EXPECT_TRUE(input->pressKey(100000));
	EXPECT_FALSE(input->pressKey(1));
}

TEST_F(InputTest, Dir4AndDir8FollowTheHeldDirections)
{
	struct Step
	{
		std::set<int> held;
		int dir4;
		int dir8;
	};
	const Step steps[] = {
	    {{}, 0, 0},
	    {{KeyRight}, 6, 6},
	    {{KeyRight, KeyUp}, 8, 9},   // the later direction wins dir4
	    {{KeyRight}, 6, 6},          // and releasing it returns to the first
	    {{KeyRight, KeyLeft}, 0, 0}, // opposites cancel
	    {{KeyRight}, 6, 6},
	    {{}, 0, 0},
	    {{KeyDown, KeyLeft}, 2, 1},
	    {{KeyLeft}, 4, 4},
	    {{KeyLeft, KeyDown}, 2, 1},
	    {{KeyUp, KeyLeft}, 8, 7},
	    {{KeyUp, KeyRight}, 6, 9},
	    {{KeyDown, KeyRight}, 2, 3},
	    {{KeyDown, KeyUp}, 0, 0},
	    {{KeyDown, KeyUp, KeyLeft}, 2, 1}, // the remembered RIGHT is gone
	    {{KeyDown, KeyUp, KeyLeft, KeyRight}, 4, 1},
	};
	start(1);
	int n = 0;
	for (const Step &step : steps)
	{
		SCOPED_TRACE(n++);
		for (int key : {KeyLeft, KeyRight, KeyUp, KeyDown})
			step.held.count(key) ? raw.keyDown(key) : raw.keyUp(key);
		input->update();
		EXPECT_EQ(input->dir4(), step.dir4);
		EXPECT_EQ(input->dir8(), step.dir8);
	}
}

TEST_F(InputTest, RightShiftAndKeypadEnterDriveTheirAliasesOnlyOneWay)
{
	start(1, {BindingRecord::key(KeyLeftShift, ButtonA), BindingRecord::key(KeyReturn, ButtonC),
	          BindingRecord::key(KeyRightShift, ButtonX), BindingRecord::key(KeyKeypadEnter, ButtonY)});
	struct Case
	{
		int key;
		std::set<int> pressed;
	};
	const Case cases[] = {
	    {KeyRightShift, {ButtonA, ButtonX, ButtonShift}},
	    {KeyKeypadEnter, {ButtonC, ButtonY}},
	    {KeyLeftShift, {ButtonA, ButtonShift}},
	    {KeyReturn, {ButtonC}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.key);
		raw.clearInput();
		raw.keyDown(c.key);
		input->update();
		for (int button : {ButtonA, ButtonC, ButtonX, ButtonY, ButtonShift})
			EXPECT_EQ(input->press(button), c.pressed.count(button) == 1) << button;
	}
}

TEST_F(InputTest, JoystickAxesAndHatsPastTheirThresholds)
{
	start(1, {BindingRecord::joyAxis(0, 1, ButtonRight), BindingRecord::joyAxis(0, 0, ButtonLeft),
	          BindingRecord::joyAxis(255, 1, ButtonDown), BindingRecord::joyHat(2, 1, ButtonUp),
	          BindingRecord::joyHat(2, 2, ButtonR)});
	struct Case
	{
		int axis0, axis255;
		uint8_t hat2;
		std::set<int> pressed;
	};
	const Case cases[] = {
	    {0, 0, 0, {}},
	    {16384, 0, 0, {}},
	    {16385, 0, 0, {ButtonRight}},
	    {32767, 0, 0, {ButtonRight}},
	    {-16384, 0, 0, {}},
	    {-16385, 0, 0, {ButtonLeft}},
	    {-32768, 20000, 0, {ButtonLeft, ButtonDown}},
	    {0, 0, 1, {ButtonUp}},
	    {0, 0, 3, {ButtonUp, ButtonR}}, // up-right sets both bits
	    {0, 0, 4, {}},
	    {0, 0, 2, {ButtonR}},
	};
	int n = 0;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(n++);
		raw.setJoyAxis(0, c.axis0);
		raw.setJoyAxis(255, c.axis255);
		raw.setJoyHat(2, c.hat2);
		input->update();
		for (int button : {ButtonRight, ButtonLeft, ButtonDown, ButtonUp, ButtonR})
			EXPECT_EQ(input->press(button), c.pressed.count(button) == 1) << button;
	}
}

TEST_F(InputTest, EmptyBindingListLeavesOnlyTheFixedKeys)
{
	start(1, {});
	raw.keyDown(KeyLeftShift);
	raw.keyDown(KeyF5);
	raw.keyDown(KeyX);
	raw.keyDown(KeySpace);
	input->update();
	EXPECT_TRUE(input->press(ButtonShift));
	EXPECT_TRUE(input->press(ButtonF5));
	EXPECT_FALSE(input->press(ButtonA));
	EXPECT_FALSE(input->press(ButtonB));
	EXPECT_FALSE(input->press(ButtonC));
}

TEST_F(InputTest, TargetZeroAndUnlistedCodesNeverDriveRealButtons)
{
	start(1, {BindingRecord::key(KeyX, 0)});
	raw.keyDown(KeyX);
	input->update();
	EXPECT_FALSE(input->press(0));
	EXPECT_FALSE(input->press(ButtonB));
}

TEST_F(InputTest, SetKeysFromFlagReplacesOnlyThatButtonsUserKeys)
{
	start(1);
	std::vector<int> keys;
	input->getKeysFromFlag(ButtonC, keys);
	EXPECT_EQ(keys, (std::vector<int>{KeySpace, KeyReturn, KeyC}));
	input->getKeysFromFlag(ButtonShift, keys);
	EXPECT_TRUE(keys.empty()); // fixed bindings are not listed

	input->setKeysFromFlag(ButtonC, {KeyA, KeyD});
	input->getKeysFromFlag(ButtonC, keys);
	EXPECT_EQ(keys, (std::vector<int>{KeyA, KeyD}));
	input->getKeysFromFlag(ButtonX, keys);
	EXPECT_EQ(keys, std::vector<int>{KeyA}); // A still drives X too

	raw.keyDown(KeyD);
	input->update();
	EXPECT_TRUE(input->press(ButtonC));
	EXPECT_TRUE(input->press(ButtonZ));

	input->setKeysFromFlag(ButtonC, {});
	input->update();
	EXPECT_FALSE(input->press(ButtonC));
	input->getKeysFromFlag(ButtonC, keys);
	EXPECT_TRUE(keys.empty());

	input->setKeysFromFlag(ButtonShift, {});
	raw.keyDown(KeyLeftShift);
	input->update();
	EXPECT_TRUE(input->press(ButtonShift)); // the fixed binding cannot be removed
}

TEST_F(InputTest, SetKeysFromFlagOutOfRangeValuesAreHarmless)
{
	start(1);
	// Codes and scancodes beyond the arrays must never index past them.
	input->setKeysFromFlag(1000, {KeyA});
	input->setKeysFromFlag(-5, {KeyA});
	input->setKeysFromFlag(ButtonY, {-1, 512, 1 << 30, KeyLeft});
	for (int i = 0; i < RawInputState::KeyCount; ++i)
		raw.keyDown(i);
	input->update();
	EXPECT_FALSE(input->press(0));
	EXPECT_FALSE(input->press(1000));
	EXPECT_TRUE(input->press(ButtonY)); // through Left
	raw.clearInput();
	input->update();
	EXPECT_FALSE(input->press(ButtonY));

	// An unlisted code inside the range drives slot 0, which every slotless code reads.
	input->setKeysFromFlag(7, {KeyA});
	raw.keyDown(KeyA);
	input->update();
	EXPECT_TRUE(input->press(7));
	EXPECT_TRUE(input->press(0));
	EXPECT_TRUE(input->press(41));
	EXPECT_FALSE(input->press(ButtonDown));
}

TEST_F(InputTest, FlagsOnlyChangeOnUpdate)
{
	start(1);
	raw.keyDown(KeyX);
	EXPECT_FALSE(input->press(ButtonB));
	input->update();
	raw.keyUp(KeyX);
	EXPECT_TRUE(input->press(ButtonB));
	EXPECT_TRUE(input->pressKey(KeyX));
}

TEST_F(InputTest, MouseButtonsEdgesAndClamping)
{
	start(1);
	raw.mouseButtonDown(1, 1);
	raw.mouseButtonDown(3, 2);
	input->updateMouse();
	EXPECT_TRUE(input->mouseDown(1));
	EXPECT_TRUE(input->mousePress(1));
	EXPECT_FALSE(input->mouseDoubleClick(1));
	EXPECT_TRUE(input->mouseDoubleClick(3));
	EXPECT_TRUE(input->mousePress(7));   // clamps to the right button
	EXPECT_FALSE(input->mousePress(0));  // button 0 is never held
	EXPECT_FALSE(input->mousePress(-3)); // clamps to 0

	input->updateMouse();
	EXPECT_FALSE(input->mouseDown(1));
	EXPECT_TRUE(input->mousePress(1));

	raw.mouseButtonUp(1);
	input->updateMouse();
	EXPECT_TRUE(input->mouseUp(1));
	EXPECT_FALSE(input->mousePress(1));
	input->updateMouse();
	EXPECT_FALSE(input->mouseUp(1));

	// Out-of-range buttons from the event loop are dropped.
	raw.mouseButtonDown(32, 1);
	raw.mouseButtonDown(-1, 1);
	EXPECT_FALSE(raw.mouseButton(32));
}

TEST_F(InputTest, MouseMoveAndWheel)
{
	start(1);
	raw.setMousePosition(10, 20);
	input->updateMouse();
	EXPECT_TRUE(input->mouseMove());
	EXPECT_EQ(input->mouseX(), 10);
	EXPECT_EQ(input->mouseY(), 20);
	input->updateMouse();
	EXPECT_FALSE(input->mouseMove());

	raw.addMouseWheel(1);
	raw.addMouseWheel(1);
	raw.addMouseWheel(3);
	EXPECT_EQ(input->mouseScroll(), 5);
	input->updateMouse();
	raw.addMouseWheel(-2);
	EXPECT_EQ(input->mouseScroll(), 3); // Mouse.update does not reset it
}

TEST_F(InputTest, BindingListsArriveThroughTheMailbox)
{
	g_apiVersion = 1;
	ThreadBridge bridge(nullptr, "zeph", nullptr, nullptr, 60, GameConfig{});
	bridge.bindingsBox.post({BindingRecord::key(KeyA, ButtonC)});
	Input withBridge(&bridge, raw); // takes the start-up list at once
	raw.keyDown(KeyA);
	withBridge.update();
	EXPECT_TRUE(withBridge.press(ButtonC));

	// In-memory changes last until the next list arrives.
	withBridge.setKeysFromFlag(ButtonX, {KeyA});
	withBridge.update();
	EXPECT_TRUE(withBridge.press(ButtonX));
	bridge.bindingsBox.post({BindingRecord::key(KeyD, ButtonC)});
	withBridge.update();
	EXPECT_FALSE(withBridge.press(ButtonC));
	EXPECT_FALSE(withBridge.press(ButtonX));
	raw.keyDown(KeyD);
	withBridge.update();
	EXPECT_TRUE(withBridge.press(ButtonC));
}

TEST_F(InputTest, MousePositionMapsWindowPixelsToTheScreen)
{
	g_apiVersion = 1;
	ThreadBridge bridge(nullptr, "zeph", nullptr, nullptr, 60, GameConfig{});
	Input withBridge(&bridge, raw);
	bridge.scaleX = 0.5f;
	bridge.offsetX = 10;
	bridge.scaleY = 2.0f;
	bridge.offsetY = -4;
	raw.setMousePosition(50, 3);
	EXPECT_EQ(withBridge.mouseX(), 20);
	EXPECT_EQ(withBridge.mouseY(), 14);
	raw.setMousePosition(5, 0); // left of the letterboxed screen: truncated toward zero
	EXPECT_EQ(withBridge.mouseX(), -2);
	// Computed at each call, not latched by updateMouse.
	raw.setMousePosition(12, 0);
	EXPECT_EQ(withBridge.mouseX(), 1);
}

TEST_F(InputTest, EventLoopWritesWhileTheGameReads)
{
	start(1);
	// The event loop's side: a storm of changes without any lock, ending with X held alone.
	std::thread writer([this] {
		for (int round = 0; round < 2000; ++round)
		{
			raw.keyDown(round % RawInputState::KeyCount);
			raw.setJoyAxis(round % 8, round % 2 ? 30000 : -30000);
			raw.setMousePosition(round, -round);
			raw.keyUp(round % RawInputState::KeyCount);
		}
		raw.clearInput();
		raw.keyDown(KeyX);
	});
	for (int u = 0; u < 500; ++u)
	{
		input->update();
		input->updateMouse();
	}
	writer.join();
	input->update();
	EXPECT_TRUE(input->press(ButtonB));
	EXPECT_FALSE(input->press(ButtonC));
	EXPECT_EQ(input->recentPressed(), KeyX);
}

TEST(RawInputStateTest, OutOfRangeEventsAreDroppedAndReadAsReleased)
{
	RawInputState raw;
	raw.keyDown(512);
	raw.keyDown(-1);
	raw.setJoyAxis(256, 5);
	raw.setJoyHat(-1, 1);
	raw.setJoyButton(256, true);
	for (int i = 0; i < RawInputState::KeyCount; ++i)
		EXPECT_FALSE(raw.key(i));
	EXPECT_FALSE(raw.key(512));
	EXPECT_EQ(raw.joyAxis(256), 0);
	EXPECT_EQ(raw.joyHat(-1), 0);
	EXPECT_FALSE(raw.joyButton(256));
	EXPECT_EQ(raw.lastScancode(), 0);

	raw.keyDown(0); // scancode 0 is held but never the last scancode
	EXPECT_TRUE(raw.key(0));
	EXPECT_EQ(raw.lastScancode(), 0);
	raw.keyDown(44);
	EXPECT_EQ(raw.lastScancode(), 44);
}

TEST(RawInputStateTest, ClearInputReleasesControlsButKeepsPositionAndWheel)
{
	RawInputState raw;
	raw.keyDown(44);
	raw.setJoyAxis(0, 30000);
	raw.setJoyHat(0, 4);
	raw.setJoyButton(1, true);
	raw.mouseButtonDown(1, 2);
	raw.setMousePosition(5, 6);
	raw.addMouseWheel(2);
	raw.clearInput();
	EXPECT_FALSE(raw.key(44));
	EXPECT_EQ(raw.joyAxis(0), 0);
	EXPECT_EQ(raw.joyHat(0), 0);
	EXPECT_FALSE(raw.joyButton(1));
	EXPECT_FALSE(raw.mouseButton(1));
	EXPECT_EQ(raw.mouseX(), 5);
	EXPECT_EQ(raw.mouseWheel(), 2);

	raw.resetMouse();
	EXPECT_EQ(raw.mouseX(), 0);
	EXPECT_EQ(raw.mouseWheel(), 0);
	EXPECT_EQ(raw.mouseClicks(1), 0);
}
} // namespace
