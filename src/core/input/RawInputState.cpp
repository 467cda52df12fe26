#include "core/input/RawInputState.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

constexpr bool inRange(int index, int count) { return index >= 0 && index < count; }

template <typename T, int N> void copyAll(std::atomic<T> (&to)[N], const std::atomic<T> (&from)[N])
{
	for (int i = 0; i < N; ++i)
		to[i].store(from[i].load(relaxed), relaxed);
}

template <typename T, int N> void clearAll(std::atomic<T> (&array)[N])
{
	for (auto &element : array)
		element.store(0, relaxed);
}
} // namespace

RawInputState &RawInputState::shared()
{
	static RawInputState state;
	return state;
}

void RawInputState::keyDown(int scancode)
{
	if (!inRange(scancode, KeyCount))
		return;
	keyStates[scancode].store(1, relaxed);
	if (scancode >= 1)
		lastScancode_.store(scancode, relaxed);
}

void RawInputState::keyUp(int scancode)
{
	if (inRange(scancode, KeyCount))
		keyStates[scancode].store(0, relaxed);
}

void RawInputState::setJoyAxis(int axis, int32_t value)
{
	if (inRange(axis, JoyAxisCount))
		joyAxes[axis].store(value, relaxed);
}

void RawInputState::setJoyHat(int hat, uint8_t position)
{
	if (inRange(hat, JoyHatCount))
		joyHats[hat].store(position, relaxed);
}

void RawInputState::setJoyButton(int button, bool held)
{
	if (inRange(button, JoyButtonCount))
		joyButtons[button].store(held ? 1 : 0, relaxed);
}

void RawInputState::setMousePosition(int32_t x, int32_t y)
{
	mouseX_.store(x, relaxed);
	mouseY_.store(y, relaxed);
}

void RawInputState::mouseButtonDown(int button, int32_t clicks)
{
	if (!inRange(button, MouseButtonCount))
		return;
	mouseButtons[button].store(1, relaxed);
	mouseClicks_[button].store(clicks, relaxed);
}

void RawInputState::mouseButtonUp(int button)
{
	if (!inRange(button, MouseButtonCount))
		return;
	mouseButtons[button].store(0, relaxed);
	mouseClicks_[button].store(0, relaxed);
}

void RawInputState::addMouseWheel(int32_t steps)
{
	// Wraps rather than overflowing: a game that scrolls forever must not hit undefined behaviour.
	mouseWheel_.store(int32_t(uint32_t(mouseWheel_.load(relaxed)) + uint32_t(steps)), relaxed);
}

void RawInputState::clearInput()
{
	clearAll(keyStates);
	clearAll(joyAxes);
	clearAll(joyHats);
	clearAll(joyButtons);
	clearAll(mouseButtons);
}

void RawInputState::resetMouse()
{
	setMousePosition(0, 0);
	mouseWheel_.store(0, relaxed);
	clearAll(mouseButtons);
	clearAll(mouseClicks_);
}

void RawInputState::copyKeysAndJoystickFrom(const RawInputState &other)
{
	copyAll(keyStates, other.keyStates);
	lastScancode_.store(other.lastScancode_.load(relaxed), relaxed);
	copyAll(joyAxes, other.joyAxes);
	copyAll(joyHats, other.joyHats);
	copyAll(joyButtons, other.joyButtons);
}

bool RawInputState::key(int scancode) const
{
	return inRange(scancode, KeyCount) && keyStates[scancode].load(relaxed) != 0;
}

int32_t RawInputState::joyAxis(int axis) const { return inRange(axis, JoyAxisCount) ? joyAxes[axis].load(relaxed) : 0; }

uint8_t RawInputState::joyHat(int hat) const { return inRange(hat, JoyHatCount) ? joyHats[hat].load(relaxed) : 0; }

bool RawInputState::joyButton(int button) const
{
	return inRange(button, JoyButtonCount) && joyButtons[button].load(relaxed) != 0;
}

bool RawInputState::mouseButton(int button) const
{
	return inRange(button, MouseButtonCount) && mouseButtons[button].load(relaxed) != 0;
}

int32_t RawInputState::mouseClicks(int button) const
{
	return inRange(button, MouseButtonCount) ? mouseClicks_[button].load(relaxed) : 0;
}
