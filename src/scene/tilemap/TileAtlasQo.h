#pragma once
// The tile sheets of API versions 2 and 3 in one 1024 x 2048 atlas at fixed places, and the map
// read into quads. The reading is pure (no GL): it is what the tilemap rebuilds from and what the
// tests check. Animation is the shader's: the atlas puts the frames where it shifts to.
#include "render/value/ValueTypes.h"

#include <array>

class Bitmap;
class Table;
struct PooledTarget;

namespace TileAtlasQo
{
inline constexpr int AtlasWidth = 1024;
inline constexpr int AtlasHeight = 2048;
inline constexpr int SheetCount = 9;

// Receives every tile's quads: count pairs of texture (atlas pixels) and position (window
// pixels) rectangles, with whether the tile belongs above the characters.
class Reader
{
public:
	virtual ~Reader() = default;
	virtual void onQuads(const RectF *tex, const RectF *pos, int count, bool above) = 0;
};

// Clears the atlas and copies the nine sheets (A1, A2, A3, A4, A5, B, C, D, E; null or disposed
// ones are left transparent), plus the shadow patterns in API version 3.
void build(const PooledTarget &atlas, const std::array<Bitmap *, SheetCount> &bitmaps, int version);

// Reads `cols` x `rows` cells from map cell `origin` on (the map repeats) in drawing order:
// layer 0 without wall-sheet ids, layer 1 without them, layer 0's wall-sheet ids, the shadows of
// layer 3 (version 3), layer 2; rows bottom-up.
void readTiles(Reader &reader, const Table *map, const Table *flags, Vec2i origin, int cols, int rows, int version);
} // namespace TileAtlasQo
