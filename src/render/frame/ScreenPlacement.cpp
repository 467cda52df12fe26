#include "render/frame/ScreenPlacement.h"

ScreenPlacement ScreenPlacement::compute(Vec2i screen, Vec2i window, bool fixedRatio)
{
	ScreenPlacement p{window, {0, 0}};
	// A minimised window can report a zero size; there is no ratio to keep then.
	if (!fixedRatio || screen.x <= 0 || screen.y <= 0 || window.x <= 0 || window.y <= 0)
		return p;

	float s = float(screen.x) / float(screen.y);
	float w = float(window.x) / float(window.y);
	if (s > w)
		p.size.y = int(float(window.x) / s);
	else if (s < w)
		p.size.x = int(float(window.y) * s);

	p.offset.x = int(float(window.x - p.size.x) * 0.5f);
	p.offset.y = int(float(window.y - p.size.y) * 0.5f);
	return p;
}
