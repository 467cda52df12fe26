// Both tilemaps on a real context: scrolling inside a cell only moves the picture (no upload, no
// allocation), crossing into another cell rebuilds once, and the atlas is built once.
#include "SceneFixture.h"

#include "scene/Table.h"
#include "scene/tilemap/Tilemap.h"
#include "scene/tilemap/TilemapQo.h"
#include "support/GLCallCounter.h"

namespace
{
struct Uploads
{
	int buffers, textures, blits;
};

Uploads uploads(const GLCallCounter &calls)
{
	return Uploads{calls["BufferData"] + calls["BufferSubData"],
	               calls["TexImage2D"] + calls["TexSubImage2D"] + calls["GenTextures"], calls["BlitFramebuffer"]};
}

class TilemapDraw : public SceneFixture
{
protected:
	// Fills every cell of `map`'s layer 0 with `id`.
	static void fill(Table &map, int id)
	{
		for (int x = 0; x < map.xSize(); ++x)
			for (int y = 0; y < map.ySize(); ++y)
				map.set(int16_t(id), x, y, 0);
	}

	// Scrolls by `step` and draws; the uploads of that frame.
	template <class T> Uploads scrollFrame(T &tilemap, int ox)
	{
		GLCallCounter calls;
		tilemap.setOX(ox);
		frame();
		return uploads(calls);
	}
};

TEST_F(TilemapDraw, Version1ScrollsWithinACellWithoutUploading)
{
	startEngine(1);
	auto tileset = solid(256, 32, Red);
	Table map(20, 20, 1);
	fill(map, 384);
	Tilemap tilemap;
	tilemap.setTileset(tileset.get());
	tilemap.setMapData(&map);
	frame();
	EXPECT_EQ(at(5, 5), Red);

	const Uploads inside = scrollFrame(tilemap, 7);
	EXPECT_EQ(inside.buffers, 0);
	EXPECT_EQ(inside.textures, 0);
	EXPECT_EQ(inside.blits, 0) << "the atlas is not built again";
	const Uploads crossing = scrollFrame(tilemap, 40);
	EXPECT_GE(crossing.buffers, 1) << "another cell: the window is rebuilt";
	EXPECT_EQ(crossing.textures, 0);
	EXPECT_EQ(at(5, 5), Red);
}

TEST_F(TilemapDraw, Version3ScrollsWithinACellWithoutUploading)
{
	startEngine(3);
	auto sheet = solid(512, 512, Blue);
	Table map(20, 20, 3);
	fill(map, 1);
	TilemapQo tilemap;
	tilemap.bitmaps().set(5, sheet.get());
	tilemap.setMapData(&map);
	frame();
	EXPECT_EQ(at(5, 5), Blue);

	const Uploads inside = scrollFrame(tilemap, 7);
	EXPECT_EQ(inside.buffers, 0);
	EXPECT_EQ(inside.textures, 0);
	EXPECT_EQ(inside.blits, 0);
	const Uploads crossing = scrollFrame(tilemap, 40);
	EXPECT_GE(crossing.buffers, 1);
	EXPECT_EQ(crossing.textures, 0);
	EXPECT_EQ(at(5, 5), Blue);
	// Disposing the sheet empties its place in the atlas at the next frame.
	sheet->dispose();
	frame();
	EXPECT_EQ(at(5, 5), Black);
}
} // namespace
