#pragma once
// One key binding: which control (a key, or a joystick button, axis or hat) drives which of the
// game's abstract buttons. The unit of the binding file, of the key-binding mailbox between the
// main and render threads, and of the settings window.
#include <cstddef>
#include <cstdint>

// The game's abstract buttons. A plain integer everywhere; 0 means unbound.
enum ButtonCode : int32_t
{
	ButtonNone = 0,
	ButtonDown = 2,
	ButtonLeft = 4,
	ButtonRight = 6,
	ButtonUp = 8,
	ButtonA = 11,
	ButtonB = 12,
	ButtonC = 13,
	ButtonX = 14,
	ButtonY = 15,
	ButtonZ = 16,
	ButtonL = 17,
	ButtonR = 18,
	ButtonShift = 21,
	ButtonCtrl = 22,
	ButtonAlt = 23,
	ButtonF5 = 25,
	ButtonF6 = 26,
	ButtonF7 = 27,
	ButtonF8 = 28,
	ButtonF9 = 29,
};

struct BindingRecord
{
	enum Kind : int32_t
	{
		None = 0,
		Key = 1,
		JoyButton = 2,
		JoyAxis = 3,
		JoyHat = 4,
	};

	// Size of the stored form: kind, source, axis direction, target, four little-endian 32-bit
	// fields.
	static constexpr size_t StoredSize = 16;

	int32_t kind = None;
	// Kind Key: the SDL scancode as a little-endian i32. Joystick kinds: byte 0 is the button,
	// axis or hat index; for hats byte 1 is the position (1 up, 2 right, 4 down, 8 left); the
	// other bytes are unused.
	uint8_t source[4] = {};
	int32_t direction = 0; // joystick axis: 0 negative, 1 positive
	int32_t target = ButtonNone;

	int32_t scancode() const;
	uint8_t index() const { return source[0]; }
	uint8_t hatPosition() const { return source[1]; }

	static BindingRecord key(int32_t scancode, int32_t target);
	static BindingRecord joyButton(uint8_t button, int32_t target);
	static BindingRecord joyAxis(uint8_t axis, int32_t direction, int32_t target);
	static BindingRecord joyHat(uint8_t hat, uint8_t position, int32_t target);

	// The stored form, independent of the host's byte order and padding.
	void store(uint8_t out[StoredSize]) const;
	static BindingRecord load(const uint8_t in[StoredSize]);

	bool operator==(const BindingRecord &) const = default;
};
