#include "render/draw/ModelMatrix.h"

#include <cmath>

void ModelMatrix::recompute()
{
	float r = rotation;
	if (r >= 360 || r < -360)
		r = std::fmod(r, 360.0f);
	if (r < 0)
		r += 360;
	const float angle = r * 3.1415927f / 180.0f;

	const float sx = scale.x * secondScale.x;
	const float sy = scale.y * secondScale.y;
	const float cs = std::cos(angle);
	const float sn = std::sin(angle);

	m[0] = sx * cs;
	m[1] = -(sx * sn);
	m[4] = sy * sn;
	m[5] = sy * cs;
	m[12] = -origin.x * (sx * cs) - origin.y * (sy * sn) + position.x + translation.x + secondTranslation.x;
	m[13] = origin.x * (sx * sn) - origin.y * (sy * cs) + position.y + translation.y + secondTranslation.y;
	dirty = false;
}
