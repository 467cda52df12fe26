#pragma once
// The 2D transform of sprites and of the radial blur, as the 4x4 column-major matrix that the
// sprite programs take. Owners write the fields, set dirty, and read matrix() when drawing.
#include "render/value/ValueTypes.h"

class ModelMatrix
{
public:
	bool dirty = true;
	Vec2 position;
	Vec2 origin;
	Vec2 scale{1, 1};
	float rotation = 0; // degrees; positive turns the image counter-clockwise on screen
	Vec2 translation;
	Vec2 secondTranslation;
	Vec2 secondScale{1, 1};

	// Recomputes when dirty.
	const float *matrix()
	{
		if (dirty)
			recompute();
		return m;
	}
	void recompute();

private:
	float m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
