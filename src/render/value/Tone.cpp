#include "render/value/Tone.h"

#include "core/base/Exception.h"
#include "render/value/Color.h"

namespace
{
// The clamped value as a float, divided by 255.
float colourShift(double value) { return float(Color::clampComponent(value, -255, 255)) / 255.0f; }
float grayAmount(double value) { return float(Color::clampComponent(value, 0, 255)) / 255.0f; }
} // namespace

Tone::Tone(double red, double green, double blue, double gray) : r(red), g(green), b(blue), gr(gray) { normalise(); }

Tone::Tone(const Tone &other)
    : Serializable(), r(other.r), g(other.g), b(other.b), gr(other.gr), normalised(other.normalised)
{
}

void Tone::normalise() { normalised = {colourShift(r), colourShift(g), colourShift(b), grayAmount(gr)}; }

void Tone::assign(const Tone &other)
{
	r = other.r;
	g = other.g;
	b = other.b;
	gr = other.gr;
	normalised = other.normalised;
	changed.emit();
}

void Tone::set(double red, double green, double blue, double gray)
{
	r = red;
	g = green;
	b = blue;
	gr = gray;
	normalise();
	changed.emit();
}

void Tone::setComponent(double &field, float &norm, float normalisedValue, double value)
{
	field = value;
	norm = normalisedValue;
	changed.emit();
}

void Tone::setRed(double value) { setComponent(r, normalised.x, colourShift(value), value); }
void Tone::setGreen(double value) { setComponent(g, normalised.y, colourShift(value), value); }
void Tone::setBlue(double value) { setComponent(b, normalised.z, colourShift(value), value); }
void Tone::setGray(double value) { setComponent(gr, normalised.w, grayAmount(value), value); }

bool Tone::operator==(const Tone &other) const
{
	return r == other.r && g == other.g && b == other.b && gr == other.gr;
}

void Tone::writeSerialized(char *buffer) const { serial::writeF64x4(buffer, r, g, b, gr); }

std::unique_ptr<Tone> Tone::deserialize(const char *data, size_t length)
{
	if (length != SerializedLength)
		throw Exception(Exception::ArgumentError, "Tone: Serialized data invalid");
	auto [red, green, blue, gray] = serial::readF64x4(data);
	return std::make_unique<Tone>(red, green, blue, gray);
}
