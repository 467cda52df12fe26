#include "core/input/Binding.h"

namespace
{
constexpr int ScancodeReturn = 40;
constexpr int ScancodeKeypadEnter = 88;
constexpr int ScancodeLeftShift = 225;
constexpr int ScancodeRightShift = 229;
constexpr int32_t AxisThreshold = 16384;
} // namespace

bool KbBinding::isPressed(const RawInputState &raw) const
{
	if (raw.key(scancode))
		return true;
	if (scancode == ScancodeLeftShift)
		return raw.key(ScancodeRightShift);
	if (scancode == ScancodeReturn)
		return raw.key(ScancodeKeypadEnter);
	return false;
}

bool KbBinding::canRepeat() const
{
	return (scancode >= 4 && scancode <= 39)      // letters and digits
	       || (scancode >= 58 && scancode <= 69)  // F1-F12
	       || (scancode >= 79 && scancode <= 82); // arrows
}

bool JsAxisBinding::isPressed(const RawInputState &raw) const
{
	const int32_t value = raw.joyAxis(axis);
	return direction != 0 ? value > AxisThreshold : value < -AxisThreshold;
}
