#pragma once
// A colour as scripts see it: four unclamped doubles plus their shader-ready normalised copy.
// Drawables connect to `changed` and rebuild on the next frame.
#include "render/value/Serializable.h"
#include "render/value/ValueTypes.h"

#include <SDL_pixels.h>
#include <memory>
#include <sigc++/signal.h>

class Color : public Serializable
{
public:
	static constexpr size_t SerializedLength = 32;

	Color() = default;
	// Normalised as given (value / 255), not clamped.
	Color(double red, double green, double blue, double alpha);
	// Copies the values, never the connections; the pixel index is not copied either.
	Color(const Color &other);
	// Assignment would hide whether `changed` fires: use assign() or set().
	Color &operator=(const Color &) = delete;

	void assign(const Color &other);
	void set(double red, double green, double blue, double alpha);
	// The single-component setters clamp the normalised value to 0..255 (the stored one never).
	void setRed(double value);
	void setGreen(double value);
	void setBlue(double value);
	void setAlpha(double value);

	double red() const { return r; }
	double green() const { return g; }
	double blue() const { return b; }
	double alpha() const { return a; }
	const Vec4 &norm() const { return normalised; }

	// Position of this colour in a bitmap's per-pixel colour view; 0 for every other Color.
	int pixelIndex() const { return index; }
	void setPixelIndex(int i) { index = i; }

	// All four components equal; a NaN is never equal.
	bool operator==(const Color &other) const;

	// Each component clamped to 0..255 and truncated; NaN gives 0.
	SDL_Color toSDLColor() const;
	static uint8_t componentByte(double value);
	// clamp(value, lo, hi) that maps NaN to 0, so no NaN reaches an integer conversion.
	static double clampComponent(double value, double lo, double hi);

	size_t serializedSize() const override { return SerializedLength; }
	void writeSerialized(char *buffer) const override;
	// Throws Exception (ArgumentError) unless `length` is exactly 32.
	static std::unique_ptr<Color> deserialize(const char *data, size_t length);

	sigc::signal<void(const Color &)> changed;

private:
	void setComponent(double &field, float &norm, double value);

	double r = 0, g = 0, b = 0, a = 0;
	Vec4 normalised;
	int index = 0;
};
