#pragma once
// Little-endian byte strings built by hand, to check serialised forms without the code under test.
#include "render/value/Serializable.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

inline std::string packDoubles(std::initializer_list<double> values)
{
	std::string out;
	for (double v : values)
	{
		uint64_t bits;
		std::memcpy(&bits, &v, 8);
		for (int i = 0; i < 8; ++i)
			out.push_back(char((bits >> (8 * i)) & 0xFF));
	}
	return out;
}

inline std::string packInts(std::initializer_list<int32_t> values)
{
	std::string out;
	for (int32_t v : values)
		for (int i = 0; i < 4; ++i)
			out.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
	return out;
}

inline std::string packShorts(std::initializer_list<int> values)
{
	std::string out;
	for (int v : values)
	{
		out.push_back(char(v & 0xFF));
		out.push_back(char((v >> 8) & 0xFF));
	}
	return out;
}

// What an object writes as its serialised form.
inline std::string serialized(const Serializable &s)
{
	std::string out(s.serializedSize(), '\0');
	s.writeSerialized(out.data());
	return out;
}
