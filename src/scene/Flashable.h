#pragma once
// The flash of a sprite or viewport: a colour laid over the object that fades out over a number of
// updates, or (without a colour) the object hidden for that many updates.
#include "render/value/ValueTypes.h"

class Color;

class Flashable
{
public:
	virtual ~Flashable() = default;

	// A duration of 0 or less does nothing at all: a running flash goes on. Null `color` hides
	// the object while the flash runs.
	void start(const Color *color, int duration);

	// The per-update step; drawables override it to run their own update around it.
	virtual void update() { updateFlash(); }

	bool isFlashing() const { return flashing; }
	bool hiddenByFlash() const { return hideWhileFlashing; }
	const Vec4 &flashColor() const { return color; }

protected:
	// The countdown: full start alpha until the first update, alpha 0 after update `duration`,
	// the flash over at update `duration` + 1.
	void updateFlash();

	Vec4 color;
	bool flashing = false;
	bool hideWhileFlashing = false;
	float startAlpha = 0;
	int duration = 0;
	int counter = 0;
};
