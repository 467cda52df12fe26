#pragma once
// An integer rectangle with a change signal; width and height may be zero or negative.
#include "render/value/Serializable.h"
#include "render/value/ValueTypes.h"

#include <memory>
#include <sigc++/signal.h>

class Rect : public Serializable
{
public:
	static constexpr size_t SerializedLength = 16;

	Rect() = default;
	Rect(int x, int y, int width, int height);
	explicit Rect(const IntRect &r);
	// Copies the values, never the connections.
	Rect(const Rect &other);
	Rect &operator=(const Rect &) = delete;

	// Always emits, even when nothing differs.
	void assign(const Rect &other);
	// Never emits: for owners that rebuild by themselves.
	void setFromIntRect(const IntRect &r);
	// The setters below emit only when a value actually changes.
	void set(int x, int y, int width, int height);
	void setX(int value);
	void setY(int value);
	void setWidth(int value);
	void setHeight(int value);
	void setPos(int x, int y);
	// All four to 0.
	void empty();

	bool isEmpty() const { return v.width == 0 || v.height == 0; }
	int x() const { return v.x; }
	int y() const { return v.y; }
	int width() const { return v.width; }
	int height() const { return v.height; }
	const IntRect &toIntRect() const { return v; }

	bool operator==(const Rect &other) const { return v == other.v; }

	size_t serializedSize() const override { return SerializedLength; }
	void writeSerialized(char *buffer) const override;
	// Throws Exception (ArgumentError) unless `length` is exactly 16.
	static std::unique_ptr<Rect> deserialize(const char *data, size_t length);

	sigc::signal<void()> changed;

private:
	IntRect v;
};
