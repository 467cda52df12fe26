#include "render/value/Color.h"

#include "core/base/Exception.h"

#include <algorithm>
#include <cmath>

namespace
{
// Double precision division, stored as float, so a loaded 300 keeps 300/255.
float divide255(double value) { return float(value / 255.0); }
} // namespace

double Color::clampComponent(double value, double lo, double hi)
{
	if (std::isnan(value))
		return 0;
	return std::clamp(value, lo, hi);
}

uint8_t Color::componentByte(double value) { return uint8_t(clampComponent(value, 0, 255)); }

Color::Color(double red, double green, double blue, double alpha)
    : r(red), g(green), b(blue),
      a(alpha), normalised{divide255(red), divide255(green), divide255(blue), divide255(alpha)}
{
}

Color::Color(const Color &other)
    : Serializable(), r(other.r), g(other.g), b(other.b), a(other.a), normalised(other.normalised)
{
}

void Color::assign(const Color &other)
{
	r = other.r;
	g = other.g;
	b = other.b;
	a = other.a;
	normalised = other.normalised;
	changed.emit(*this);
}

void Color::set(double red, double green, double blue, double alpha)
{
	r = red;
	g = green;
	b = blue;
	a = alpha;
	normalised = {divide255(red), divide255(green), divide255(blue), divide255(alpha)};
	changed.emit(*this);
}

void Color::setComponent(double &field, float &norm, double value)
{
	field = value;
	norm = divide255(clampComponent(value, 0, 255));
	changed.emit(*this);
}

void Color::setRed(double value) { setComponent(r, normalised.x, value); }
void Color::setGreen(double value) { setComponent(g, normalised.y, value); }
void Color::setBlue(double value) { setComponent(b, normalised.z, value); }
void Color::setAlpha(double value) { setComponent(a, normalised.w, value); }

bool Color::operator==(const Color &other) const
{
	return r == other.r && g == other.g && b == other.b && a == other.a;
}

SDL_Color Color::toSDLColor() const
{
	return SDL_Color{componentByte(r), componentByte(g), componentByte(b), componentByte(a)};
}

void Color::writeSerialized(char *buffer) const { serial::writeF64x4(buffer, r, g, b, a); }

std::unique_ptr<Color> Color::deserialize(const char *data, size_t length)
{
	if (length != SerializedLength)
		throw Exception(Exception::ArgumentError, "Color: Serialized data invalid");
	auto [red, green, blue, alpha] = serial::readF64x4(data);
	return std::make_unique<Color>(red, green, blue, alpha);
}
