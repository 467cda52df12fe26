#pragma once
// An opacity-like value as scripts set it (clamped to 0..255) beside the 0..1 copy the shaders
// and vertex colours take.
#include <algorithm>

struct Level
{
	int value = 255;
	float norm = 1.f;

	// True when the clamped value differs from the stored one (and is now stored).
	bool set(int v)
	{
		const int clamped = std::clamp(v, 0, 255);
		if (clamped == value)
			return false;
		value = clamped;
		norm = float(clamped) / 255.f;
		return true;
	}
};
