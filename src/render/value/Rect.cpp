#include "render/value/Rect.h"

#include "core/base/Exception.h"

Rect::Rect(int x, int y, int width, int height) : v{x, y, width, height} {}

Rect::Rect(const IntRect &r) : v(r) {}

Rect::Rect(const Rect &other) : Serializable(), v(other.v) {}

void Rect::assign(const Rect &other)
{
	v = other.v;
	changed.emit();
}

void Rect::setFromIntRect(const IntRect &r) { v = r; }

void Rect::set(int x, int y, int width, int height)
{
	IntRect next{x, y, width, height};
	if (next == v)
		return;
	v = next;
	changed.emit();
}

void Rect::setX(int value) { set(value, v.y, v.width, v.height); }
void Rect::setY(int value) { set(v.x, value, v.width, v.height); }
void Rect::setWidth(int value) { set(v.x, v.y, value, v.height); }
void Rect::setHeight(int value) { set(v.x, v.y, v.width, value); }
void Rect::setPos(int x, int y) { set(x, y, v.width, v.height); }
void Rect::empty() { set(0, 0, 0, 0); }

void Rect::writeSerialized(char *buffer) const
{
	serial::writeI32(buffer, v.x);
	serial::writeI32(buffer + 4, v.y);
	serial::writeI32(buffer + 8, v.width);
	serial::writeI32(buffer + 12, v.height);
}

std::unique_ptr<Rect> Rect::deserialize(const char *data, size_t length)
{
	if (length != SerializedLength)
		throw Exception(Exception::ArgumentError, "Rect: Serialized data invalid");
	return std::make_unique<Rect>(serial::readI32(data), serial::readI32(data + 4), serial::readI32(data + 8),
	                              serial::readI32(data + 12));
}
