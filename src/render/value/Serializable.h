#pragma once
// The fixed little-endian forms that game data files keep Color, Tone, Rect and Table in. The
// byte order is written out explicitly so the files read the same on any host.
#include "core/base/LittleEndian.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

class Serializable
{
public:
	virtual ~Serializable() = default;

	// Byte length of the serialised form.
	virtual size_t serializedSize() const = 0;

	// Writes the serialised form into `buffer`, which holds at least serializedSize() bytes.
	virtual void writeSerialized(char *buffer) const = 0;
};

namespace serial
{

inline void writeU32(char *p, uint32_t v) { putLE32(reinterpret_cast<uint8_t *>(p), v); }
inline uint32_t readU32(const char *p) { return getLE32(reinterpret_cast<const uint8_t *>(p)); }

inline void writeI32(char *p, int32_t v) { writeU32(p, uint32_t(v)); }
inline int32_t readI32(const char *p) { return int32_t(readU32(p)); }

inline void writeI16(char *p, int16_t v)
{
	p[0] = char(uint16_t(v));
	p[1] = char(uint16_t(v) >> 8);
}

inline int16_t readI16(const char *p) { return int16_t(uint16_t(uint8_t(p[0]) | uint16_t(uint8_t(p[1])) << 8)); }

inline void writeF64(char *p, double v)
{
	uint64_t bits = std::bit_cast<uint64_t>(v);
	for (int i = 0; i < 8; ++i)
		p[i] = char(bits >> (8 * i));
}

inline double readF64(const char *p)
{
	uint64_t bits = 0;
	for (int i = 0; i < 8; ++i)
		bits |= uint64_t(uint8_t(p[i])) << (8 * i);
	return std::bit_cast<double>(bits);
}

// The four doubles that Color and Tone are stored as, one after the other.
inline void writeF64x4(char *p, double a, double b, double c, double d)
{
	writeF64(p, a);
	writeF64(p + 8, b);
	writeF64(p + 16, c);
	writeF64(p + 24, d);
}

inline std::array<double, 4> readF64x4(const char *p)
{
	return {readF64(p), readF64(p + 8), readF64(p + 16), readF64(p + 24)};
}

} // namespace serial
