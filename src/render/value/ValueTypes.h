#pragma once
// Plain value types used across rendering: no signals, no virtual operations.

struct Vec4
{
	float x = 0, y = 0, z = 0, w = 0; // a colour as r, g, b, a, each 0..1

	bool operator==(const Vec4 &o) const = default;
};

struct Vec2i
{
	int x = 0, y = 0;

	bool operator==(const Vec2i &o) const = default;
};

struct Vec2
{
	float x = 0, y = 0;

	bool operator==(const Vec2 &o) const = default;
};

struct IntRect
{
	int x = 0, y = 0, width = 0, height = 0;

	bool operator==(const IntRect &o) const = default;
	bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct RectF
{
	float x = 0, y = 0, width = 0, height = 0;

	bool operator==(const RectF &o) const = default;
};

inline RectF toRectF(const IntRect &r) { return RectF{float(r.x), float(r.y), float(r.width), float(r.height)}; }
