#pragma once
// A tone shift: red, green and blue in -255..255 and a gray (desaturation) amount in 0..255. The
// stored doubles are kept as set; only the normalised copy for the shaders is clamped.
#include "render/value/Serializable.h"
#include "render/value/ValueTypes.h"

#include <memory>
#include <sigc++/signal.h>

class Tone : public Serializable
{
public:
	static constexpr size_t SerializedLength = 32;

	Tone() = default;
	Tone(double red, double green, double blue, double gray);
	// Copies the values, never the connections.
	Tone(const Tone &other);
	Tone &operator=(const Tone &) = delete;

	void assign(const Tone &other);
	void set(double red, double green, double blue, double gray);
	void setRed(double value);
	void setGreen(double value);
	void setBlue(double value);
	void setGray(double value);

	double red() const { return r; }
	double green() const { return g; }
	double blue() const { return b; }
	double gray() const { return gr; }
	const Vec4 &norm() const { return normalised; }

	bool operator==(const Tone &other) const;

	size_t serializedSize() const override { return SerializedLength; }
	void writeSerialized(char *buffer) const override;
	// Throws Exception (ArgumentError) unless `length` is exactly 32.
	static std::unique_ptr<Tone> deserialize(const char *data, size_t length);

	sigc::signal<void()> changed;

private:
	void normalise();
	void setComponent(double &field, float &norm, float normalisedValue, double value);

	double r = 0, g = 0, b = 0, gr = 0;
	Vec4 normalised;
};
