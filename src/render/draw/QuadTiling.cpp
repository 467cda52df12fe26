#include "render/draw/QuadTiling.h"

#include "render/draw/Quad.h"

#include <algorithm>
#include <cstdint>

int setQuad(Vertex *out, const IntRect &tex, const IntRect &pos)
{
	return Quad::setRects(out, toRectF(tex), toRectF(pos));
}

int tileCount(int tileSize, int length)
{
	if (tileSize <= 0 || length <= 0)
		return 0;
	return length / tileSize + (length % tileSize != 0 ? 1 : 0);
}

TileSpan tilesWithin(int tileSize, int start, int length, int from, int to)
{
	const int64_t lo = std::max<int64_t>(int64_t(from) - start, 0);
	const int64_t hi = std::min<int64_t>(int64_t(to) - start, length);
	if (tileSize <= 0 || hi <= lo)
		return {start, 0};
	const int64_t first = lo / tileSize * tileSize;
	const int64_t end = std::min<int64_t>((hi + tileSize - 1) / tileSize * tileSize, length);
	return {int(start + first), int(end - first)};
}

int tileQuadCount(int tileWidth, int tileHeight, int areaWidth, int areaHeight)
{
	return tileCount(tileWidth, areaWidth) * tileCount(tileHeight, areaHeight);
}

namespace
{

// One line of tiles along x (horizontal) or y; the last tile is cut to what is left.
int buildTileLine(const IntRect &source, int length, int x, int y, Vertex *out, bool horizontal)
{
	const int step = horizontal ? source.width : source.height;
	if (length <= 0 || step <= 0)
		return 0;
	const int full = length / step;
	const int rest = length % step;
	const int count = full + (rest != 0 ? 1 : 0);
	for (int i = 0; i < count; ++i)
	{
		const int size = i < full ? step : rest;
		IntRect tex = source;
		IntRect pos{x, y, source.width, source.height};
		if (horizontal)
		{
			tex.width = pos.width = size;
			pos.x += i * step;
		}
		else
		{
			tex.height = pos.height = size;
			pos.y += i * step;
		}
		setQuad(out + i * 4, tex, pos);
	}
	return count;
}

// Writes the corners of the nine pieces into `field` (position or texture coordinate).
int setNineSliceField(const std::array<RectF, 9> &pieces, Vertex *out, Vec2 Vertex::*field)
{
	for (int i = 0; i < 9; ++i)
	{
		Vertex *v = out + i * 4;
		const RectF &p = pieces[i];
		v[0].*field = Vec2{p.x, p.y};
		v[1].*field = Vec2{p.x + p.width, p.y};
		v[2].*field = Vec2{p.x + p.width, p.y + p.height};
		v[3].*field = Vec2{p.x, p.y + p.height};
	}
	return 9;
}

} // namespace

int buildTileRow(const IntRect &source, int width, int x, int y, Vertex *out)
{
	return buildTileLine(source, width, x, y, out, true);
}

int buildTileColumn(const IntRect &source, int height, int x, int y, Vertex *out)
{
	return buildTileLine(source, height, x, y, out, false);
}

int buildTileArea(const IntRect &source, const IntRect &destination, Vertex *out)
{
	if (destination.width <= 0 || destination.height <= 0 || source.width <= 0 || source.height <= 0)
		return 0;
	const int rows = destination.height / source.height;
	const int perRow = tileCount(source.width, destination.width);
	int written = 0;
	for (int r = 0; r < rows; ++r)
		written += buildTileRow(source, destination.width, destination.x, destination.y + r * source.height,
		                        out + (size_t)r * perRow * 4);
	const int rest = destination.height % source.height;
	if (rest != 0)
		written += buildTileRow(IntRect{source.x, source.y, source.width, rest}, destination.width, destination.x,
		                        destination.y + rows * source.height, out + (size_t)rows * perRow * 4);
	return written;
}

std::array<RectF, 9> splitNineSlice(const IntRect &r, float bx, float by)
{
	const float x = (float)r.x, y = (float)r.y, w = (float)r.width, h = (float)r.height;
	return {{
	    {x, y, bx, by},
	    {x + w - bx, y, bx, by},
	    {x + w - bx, y + h - by, bx, by},
	    {x, y + h - by, bx, by},
	    {x, y + by, bx, h - 2 * by},
	    {x + w - bx, y + by, bx, h - 2 * by},
	    {x + bx, y, w - 2 * bx, by},
	    {x + bx, y + h - by, w - 2 * bx, by},
	    {x + bx, y + by, w - 2 * bx, h - 2 * by},
	}};
}

int setNineSlicePositions(const IntRect &r, Vertex *out)
{
	return setNineSliceField(splitNineSlice(r), out, &Vertex::pos);
}

int setNineSliceTexCoords(const IntRect &r, Vertex *out)
{
	return setNineSliceField(splitNineSlice(r), out, &Vertex::texPos);
}

int setNineSlice(const IntRect &tex, const IntRect &pos, Vertex *out)
{
	if (pos.width <= 0 || pos.height <= 0)
		return 0;
	const float bx = std::min(2.f, float(pos.width) / 2), by = std::min(2.f, float(pos.height) / 2);
	setNineSliceField(splitNineSlice(tex, bx, by), out, &Vertex::texPos);
	return setNineSliceField(splitNineSlice(pos, bx, by), out, &Vertex::pos);
}
