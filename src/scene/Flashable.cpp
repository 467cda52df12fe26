#include "scene/Flashable.h"

#include "render/value/Color.h"

void Flashable::start(const Color *flash, int frames)
{
	if (frames <= 0)
		return;
	flashing = true;
	duration = frames;
	counter = 0;
	if (!flash)
	{
		hideWhileFlashing = true;
		return;
	}
	hideWhileFlashing = false;
	color = flash->norm();
	startAlpha = color.w;
}

void Flashable::updateFlash()
{
	if (!flashing)
		return;
	if (++counter > duration)
	{
		flashing = false;
		hideWhileFlashing = false;
		color = Vec4{};
		return;
	}
	if (!hideWhileFlashing)
		color.w = (1.f - float(counter) / float(duration)) * startAlpha;
}
