#pragma once
// The keyboard, joystick and mouse state that the main thread's event loop writes as SDL events
// arrive and the render thread reads, without a lock, in Input.update and Mouse.update.
//
// There is one writer and one reader. Every element is a byte or a 32-bit integer kept in an
// atomic and accessed with relaxed ordering: each value is independent, the reader may see the
// state of any moment and latches what it reads, so no ordering between elements is needed.
// Every index coming from an event or a script is checked; out-of-range writes are dropped and
// out-of-range reads give the released/centred value.
#include <atomic>
#include <cstdint>

class RawInputState
{
public:
	static constexpr int KeyCount = 512;        // by SDL scancode
	static constexpr int JoyAxisCount = 256;    // by axis index
	static constexpr int JoyHatCount = 256;     // by hat index
	static constexpr int JoyButtonCount = 256;  // by button index
	static constexpr int MouseButtonCount = 32; // by SDL button number (1 left, 2 middle, 3 right)

	// The instance the event loop and the engine's Input share.
	static RawInputState &shared();

	// ---- written by the main thread's event loop ----

	// Key down: marks the key held and, for scancodes of 1 or more, remembers it as the most
	// recent key pressed.
	void keyDown(int scancode);
	void keyUp(int scancode);
	void setJoyAxis(int axis, int32_t value);
	// Hat position bits as SDL gives them: 1 up, 2 right, 4 down, 8 left.
	void setJoyHat(int hat, uint8_t position);
	void setJoyButton(int button, bool held);
	void setMousePosition(int32_t x, int32_t y);
	// `clicks` is the click count of the button-down event (2 for a double click).
	void mouseButtonDown(int button, int32_t clicks);
	void mouseButtonUp(int button);
	// Adds the vertical steps of one wheel event; nothing resets the sum afterwards.
	void addMouseWheel(int32_t steps);

	// Releases every key, joystick control and mouse button (focus loss, resize, a closed
	// message box, a removed joystick). Positions, click counts and the wheel stay.
	void clearInput();
	// Start of the event loop: pointer position, wheel, mouse buttons and click counts to zero.
	void resetMouse();

	// ---- read by the render thread ----

	// Copies every keyboard and joystick value (not the mouse), so that one update reads a single
	// moment of the state rather than values taken while the event loop kept writing.
	void copyKeysAndJoystickFrom(const RawInputState &other);

	bool key(int scancode) const;
	int32_t lastScancode() const { return lastScancode_.load(std::memory_order_relaxed); }
	int32_t joyAxis(int axis) const;
	uint8_t joyHat(int hat) const;
	bool joyButton(int button) const;
	int32_t mouseX() const { return mouseX_.load(std::memory_order_relaxed); }
	int32_t mouseY() const { return mouseY_.load(std::memory_order_relaxed); }
	bool mouseButton(int button) const;
	int32_t mouseClicks(int button) const;
	int32_t mouseWheel() const { return mouseWheel_.load(std::memory_order_relaxed); }

private:
	std::atomic<uint8_t> keyStates[KeyCount]{};
	std::atomic<int32_t> lastScancode_{0};
	std::atomic<int32_t> joyAxes[JoyAxisCount]{};
	std::atomic<uint8_t> joyHats[JoyHatCount]{};
	std::atomic<uint8_t> joyButtons[JoyButtonCount]{};
	std::atomic<int32_t> mouseX_{0};
	std::atomic<int32_t> mouseY_{0};
	std::atomic<uint8_t> mouseButtons[MouseButtonCount]{};
	std::atomic<int32_t> mouseClicks_[MouseButtonCount]{};
	std::atomic<int32_t> mouseWheel_{0};
};
