#pragma once
// Two colour buffers of one size used in turn: `front` is drawn into, `back` holds the previous
// image while an effect pass reads it. The screen and every viewport with effects use one.
#include "render/gl/PooledTarget.h"

#include <cstdint>

class DoubleTarget
{
public:
	// Both buffers start opaque black; the last one stays bound.
	DoubleTarget(int width, int height);
	~DoubleTarget();
	DoubleTarget(const DoubleTarget &) = delete;
	DoubleTarget &operator=(const DoubleTarget &) = delete;

	void swap()
	{
		uint8_t t = backIndex;
		backIndex = frontIndex;
		frontIndex = t;
	}

	// New storage of that size for both; the contents are undefined until drawn or cleared.
	void resize(int width, int height);

	PooledTarget &front() { return targets[frontIndex]; }
	PooledTarget &back() { return targets[backIndex]; }
	int width() const { return w; }
	int height() const { return h; }

private:
	PooledTarget targets[2];
	uint8_t backIndex = 0;
	uint8_t frontIndex = 1;
	int w, h;
};
