#pragma once
// The controls that drive the game's abstract buttons, built from BindingRecords. Held by value
// in typed lists and polled through a list of base pointers, so the base has no virtual
// destructor (nothing is ever deleted through it).
#include "core/input/RawInputState.h"

#include <cstdint>

class Binding
{
public:
	explicit Binding(int32_t target) : target(target) {}

	virtual bool isPressed(const RawInputState &raw) const = 0;
	// Whether holding the control makes its button repeat.
	virtual bool canRepeat() const = 0;

	int32_t target; // button code

protected:
	~Binding() = default;
	Binding(const Binding &) = default;
	Binding &operator=(const Binding &) = default;
};

class KbBinding final : public Binding
{
public:
	KbBinding(int32_t target, int32_t scancode) : Binding(target), scancode(scancode) {}

	// Right Shift also drives a binding of Left Shift, Keypad Enter one of Return. A scancode
	// outside the key array is never pressed.
	bool isPressed(const RawInputState &raw) const override;
	// Letters, digits, F1-F12 and the arrows repeat; Space, Return, Escape and the modifiers
	// do not.
	bool canRepeat() const override;

	int32_t scancode;
};

class JsButtonBinding final : public Binding
{
public:
	JsButtonBinding(int32_t target, uint8_t button) : Binding(target), button(button) {}

	bool isPressed(const RawInputState &raw) const override { return raw.joyButton(button); }
	bool canRepeat() const override { return true; }

	uint8_t button;
};

class JsAxisBinding final : public Binding
{
public:
	JsAxisBinding(int32_t target, uint8_t axis, int32_t direction) : Binding(target), axis(axis), direction(direction)
	{
	}

	// Pressed when the axis is pushed past half way in the binding's direction.
	bool isPressed(const RawInputState &raw) const override;
	bool canRepeat() const override { return true; }

	uint8_t axis;
	int32_t direction; // non-zero positive, 0 negative
};

class JsHatBinding final : public Binding
{
public:
	JsHatBinding(int32_t target, uint8_t hat, uint8_t mask) : Binding(target), hat(hat), mask(mask) {}

	bool isPressed(const RawInputState &raw) const override { return (raw.joyHat(hat) & mask) != 0; }
	bool canRepeat() const override { return true; }

	uint8_t hat;
	uint8_t mask; // hat position bits: 1 up, 2 right, 4 down, 8 left
};
