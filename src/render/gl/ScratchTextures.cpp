#include "render/gl/ScratchTextures.h"

#include <algorithm>

namespace
{

// The smallest power of two not below `want`, growing `have` only, capped at `limit`.
int grownSide(int have, int want, int limit)
{
	if (want <= have)
		return have;
	long long side = 1;
	while (side < want)
		side *= 2;
	return (int)std::min<long long>(std::max<long long>(side, have), std::max(limit, have));
}

} // namespace

Vec2i ScratchTextures::ensureUploadSize(int w, int h, int limit)
{
	const Vec2i grown{grownSide(uploadSize.x, w, limit), grownSide(uploadSize.y, h, limit)};
	if (!(grown == uploadSize))
	{
		uploadSize = grown;
		uploadDirty = true;
	}
	return uploadSize;
}

void ScratchTextures::bindUpload()
{
	if (!uploadTexture)
	{
		gl.GenTextures(1, &uploadTexture);
		gl.BindTexture(GL_TEXTURE_2D, uploadTexture);
		setClampedNearest();
		uploadDirty = true;
	}
	else
	{
		gl.BindTexture(GL_TEXTURE_2D, uploadTexture);
	}
	if (uploadDirty)
	{
		gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, uploadSize.x, uploadSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
		uploadDirty = false;
	}
}

PooledTarget &ScratchTextures::scratch(int w, int h, int limit)
{
	if (!scratchTarget.exists())
	{
		scratchTarget = PooledTarget::create(grownSide(128, w, limit), grownSide(64, h, limit));
		return scratchTarget;
	}
	const int gw = grownSide(scratchTarget.width, w, limit);
	const int gh = grownSide(scratchTarget.height, h, limit);
	if (gw != scratchTarget.width || gh != scratchTarget.height)
		scratchTarget.allocate(gw, gh);
	return scratchTarget;
}

PooledTarget ScratchTextures::acquireAtlas(int w, int h)
{
	if (keptAtlas.exists() && keptAtlas.width == w && keptAtlas.height == h)
	{
		PooledTarget t = keptAtlas;
		keptAtlas = PooledTarget();
		return t;
	}
	return PooledTarget::create(w, h);
}

void ScratchTextures::releaseAtlas(PooledTarget target)
{
	if (!target.exists())
		return;
	if (keptAtlas.exists())
		keptAtlas.destroy();
	keptAtlas = target;
}

void ScratchTextures::release()
{
	if (uploadTexture)
	{
		gl.DeleteTextures(1, &uploadTexture);
		uploadTexture = 0;
		uploadDirty = true;
	}
	if (scratchTarget.exists())
		scratchTarget.destroy();
	if (keptAtlas.exists())
		keptAtlas.destroy();
}
