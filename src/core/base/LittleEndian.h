#pragma once
// Fixed little-endian fields of the file formats, whatever the host's byte order.
#include <cstdint>

inline void putLE32(uint8_t *out, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		out[i] = uint8_t(value >> (8 * i));
}

inline uint32_t getLE32(const uint8_t *in)
{
	return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

inline uint16_t getLE16(const uint8_t *in) { return uint16_t(in[0] | in[1] << 8); }

inline uint64_t getLE64(const uint8_t *in) { return uint64_t(getLE32(in)) | uint64_t(getLE32(in + 4)) << 32; }
