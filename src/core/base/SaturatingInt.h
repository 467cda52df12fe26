#pragma once
// Sums of the positions, offsets and sizes that scripts may set anywhere in the int range: they
// are done in 64 bits (or floats), and brought back into an int only where the result must fit
// one, at the nearest end of the range.

#include <climits>
#include <cmath>
#include <cstdint>

// The nearest int to a 64-bit value.
constexpr int saturateToInt(int64_t v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); }

// A floating-point value as an int, truncated toward zero like a cast; beyond the range the
// nearest end, NaN 0 (a plain cast is undefined for both).
inline int truncateToInt(double v)
{
	if (std::isnan(v))
		return 0;
	if (v <= double(INT_MIN))
		return INT_MIN;
	if (v >= double(INT_MAX))
		return INT_MAX;
	return int(v);
}

// Whether the spans [a, a + aLength) and [b, b + bLength) share a point; a length below 1 makes
// an empty span, which shares none.
constexpr bool spansOverlap(int64_t a, int64_t aLength, int64_t b, int64_t bLength)
{
	return aLength > 0 && bLength > 0 && a < b + bLength && b < a + aLength;
}
