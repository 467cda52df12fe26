// Both tilemaps on a real context: scrolling inside a cell only moves the picture (no upload, no
// allocation), crossing into another cell rebuilds once, and the atlas is built once; version-1
// priority rows with nothing between them in the scene draw as one call.
#include "SceneFixture.h"

#include "core/EngineState.h"
#include "scene/Sprite.h"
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
// Tiles of a red, a green and a blue tileset tile; green and blue ones stand one row high.
class Version1Rows : public TilemapDraw
{
protected:
	static constexpr int RedTile = 384, GreenTile = 385, BlueTile = 386;

	void SetUp() override
	{
		startEngine(1);
		tileset = std::make_unique<Bitmap>(256, 32);
		const Pixel colours[] = {Red, Green, Blue};
		for (int i = 0; i < 3; ++i)
			tileset->fillRect(IntRect{32 * i, 0, 32, 32},
			                  Vec4{colours[i].r / 255.f, colours[i].g / 255.f, colours[i].b / 255.f, 1});
		fill(map, RedTile);
		priorities.set(1, GreenTile, 0, 0);
		priorities.set(1, BlueTile, 0, 0);
		tilemap = std::make_unique<Tilemap>();
		tilemap->setTileset(tileset.get());
		tilemap->setMapData(&map);
		tilemap->setPriorities(&priorities);
	}

	void TearDown() override
	{
		tilemap.reset();
		tileset.reset();
		white.reset();
		TilemapDraw::TearDown();
	}

	// A white sprite over map column 2 from row 1 down, `cells` cells high.
	std::unique_ptr<Sprite> whiteSprite(int cells, int z)
	{
		white = solid(32, 32 * cells, White);
		auto sprite = std::make_unique<Sprite>();
		sprite->setBitmap(white.get());
		sprite->setX(64);
		sprite->setY(32);
		sprite->setZ(z);
		return sprite;
	}

	// Draw calls of one frame.
	int drawCalls()
	{
		GLCallCounter calls;
		frame();
		return calls["DrawElements"] + calls["DrawArrays"];
	}

	static constexpr Pixel White{255, 255, 255, 255};
	std::unique_ptr<Bitmap> tileset, white;
	Table map{16, 16, 2};
	Table priorities{400, 1, 1};
	std::unique_ptr<Tilemap> tilemap;
};

TEST_F(Version1Rows, RowsThatTouchInTheSceneDrawAsOneCall)
{
	// Rows 1, 2 and 5 stand over the ground: their row lists are 2, 3 and 6 (z 96, 128, 224).
	map.set(GreenTile, 2, 1, 1);
	map.set(BlueTile, 2, 2, 1);
	map.set(GreenTile, 5, 5, 1);
	EXPECT_EQ(drawCalls(), 2) << "the ground, then the three rows at once";
	EXPECT_EQ(drawCalls(), 2) << "every frame";
	const std::vector<uint8_t> merged = image;
	EXPECT_EQ(at(80, 48), Green);
	EXPECT_EQ(at(80, 80), Blue);
	EXPECT_EQ(at(176, 176), Green);
	EXPECT_EQ(at(16, 16), Red);

	// A sprite sorting between two rows splits the run even while it is hidden.
	Sprite between;
	between.setVisible(false);
	const struct
	{
		int z, calls;
	} cases[] = {{100, 3}, {150, 3}, {50, 2}, {300, 2}, {96, 3}, {128, 3}, {224, 2}};
	for (const auto &c : cases)
	{
		between.setZ(c.z);
		EXPECT_EQ(drawCalls(), c.calls) << "z " << c.z;
		EXPECT_EQ(image, merged) << "z " << c.z;
	}
}

TEST_F(Version1Rows, ASpriteBetweenRowsDrawsBetweenThem)
{
	map.set(GreenTile, 2, 1, 1);
	map.set(BlueTile, 2, 2, 1);
	auto sprite = whiteSprite(2, 0);
	const struct
	{
		int z;
		Pixel upper, lower;
	} cases[] = {{50, Green, Blue}, {100, White, Blue}, {200, White, White}};
	for (const auto &c : cases)
	{
		sprite->setZ(c.z);
		frame();
		EXPECT_EQ(at(80, 48), c.upper) << "z " << c.z;
		EXPECT_EQ(at(80, 80), c.lower) << "z " << c.z;
		EXPECT_EQ(at(16, 16), Red) << "z " << c.z;
	}

	// Another drawable's prepare step, run after the tilemap's, moves the sprite between the
	// rows in the frame that draws it.
	sigc::connection later = g_state->beforeDraw.connect([&](bool) { sprite->setZ(100); });
	frame();
	later.disconnect();
	EXPECT_EQ(at(80, 48), White);
	EXPECT_EQ(at(80, 80), Blue);
}

TEST_F(Version1Rows, NilPrioritiesKeepTheRowsUntilTheNextRebuild)
{
	auto sprite = whiteSprite(1, 50);
	const struct
	{
		const char *what;
		void (*change)(Table &map, Table &priorities);
	} rebuilds[] = {
	    {"map change", [](Table &map, Table &) { map.set(BlueTile, 7, 7, 1); }},
	    {"old priorities change", [](Table &, Table &priorities) { priorities.set(2, BlueTile, 0, 0); }},
	};
	for (const auto &c : rebuilds)
	{
		tilemap->setPriorities(&priorities);
		map.set(GreenTile, 2, 1, 1);
		frame();
		ASSERT_EQ(at(80, 48), Green) << c.what << ": the tall tile covers the sprite";
		tilemap->setPriorities(nullptr);
		frame();
		EXPECT_EQ(at(80, 48), Green) << c.what << ": nil alone keeps the last picture";
		c.change(map, priorities);
		frame();
		EXPECT_EQ(at(80, 48), White) << c.what << ": then every tile is ground";
	}
}

TEST_F(Version1Rows, NilMapHidesTheMapAtTheNextFrame)
{
	map.set(GreenTile, 2, 1, 1);
	frame();
	ASSERT_EQ(at(16, 16), Red);
	tilemap->setMapData(nullptr);
	frame();
	EXPECT_EQ(count(Black), W * H) << "ground and rows are hidden";
	map.set(BlueTile, 0, 0, 1);
	frame();
	EXPECT_EQ(count(Black), W * H) << "the old table still marks, but nothing is drawn without a map";
	tilemap->setMapData(&map);
	frame();
	EXPECT_EQ(at(16, 16), Blue);
	EXPECT_EQ(at(80, 48), Green);
}
} // namespace
