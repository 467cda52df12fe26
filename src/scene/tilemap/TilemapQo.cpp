#include "scene/tilemap/TilemapQo.h"

#include "core/EngineState.h"
#include "core/base/SaturatingInt.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/QuadBatch.h"
#include "render/screen/Scene.h"
#include "render/shader/BuiltinShaders.h"
#include "scene/Table.h"
#include "scene/ViewportElement.h"
#include "scene/tilemap/FlashMap.h"
#include "scene/tilemap/TileAtlasQo.h"
#include "scene/tilemap/TileQuads.h"

#include <array>

namespace
{
// One pulse from 120 up to 240 and back, each level held for four updates. flashLevel() halves it,
// so the strength runs from about 0.24 to 0.47.
const uint8_t flashAlpha[32] = {120, 120, 120, 120, 150, 150, 150, 150, 180, 180, 180, 180, 210, 210, 210, 210,
                                240, 240, 240, 240, 210, 210, 210, 210, 180, 180, 180, 180, 150, 150, 150, 150};

bool usable(const Bitmap *b) { return b && !b->isDisposed(); }

class AboveLayer : public ViewportElement
{
public:
	AboveLayer(Viewport *viewport, TilemapQoPrivate &p) : ViewportElement(viewport, 200), p(p) {}
	void checkDisposed() const override {}
	void draw() override;

private:
	TilemapQoPrivate &p;
};
} // namespace

struct TilemapQoPrivate : ViewportElement, TileAtlasQo::Reader
{
	std::array<Bitmap *, TilemapBitmaps::Count> bitmaps{};
	Table *mapData = nullptr;
	Table *flags = nullptr;
	int ox = 0, oy = 0;
	Vec2i origin;
	// -1 matches no real window, so the first scroll() sees a change and hands the window to the
	// flash map.
	int cols = -1, rows = -1;
	Vec2i translation;
	SceneArea sceneArea;

	std::vector<TexVertex> groundVertices, aboveVertices;
	PooledTarget atlas;
	TexQuadBatch batch;
	// groundQuads is also the index of the first quad of the upper layer in the batch.
	int64_t groundQuads = 0, aboveQuads = 0;

	uint16_t aniCounter = 0;
	Vec2 aniOffset{0, 0};
	FlashMap flashMap;
	uint8_t flashIndex = 0;

	bool atlasDirty = true, mapDirty = true, scrollDirty = true;

	sigc::connection mapConnection, flagsConnection, beforeDrawConnection;
	std::array<sigc::connection, TilemapBitmaps::Count> bitmapChanged, bitmapDisposed;

	std::unique_ptr<AboveLayer> above;

	explicit TilemapQoPrivate(Viewport *viewport) : ViewportElement(viewport)
	{
		above = std::make_unique<AboveLayer>(viewport, *this);
		atlas = g_state->acquireAtlasTarget(TileAtlasQo::AtlasWidth, TileAtlasQo::AtlasHeight);
		beforeDrawConnection = g_state->beforeDraw.connect([this](bool) { prepare(); });
		sceneArea = scene()->area();
	}

	~TilemapQoPrivate() override
	{
		// The slots capture this, so they are cut before the members they touch are destroyed.
		beforeDrawConnection.disconnect();
		mapConnection.disconnect();
		flagsConnection.disconnect();
		for (size_t i = 0; i < bitmaps.size(); ++i)
		{
			bitmapChanged[i].disconnect();
			bitmapDisposed[i].disconnect();
		}
		above.reset();
		g_state->releaseAtlasTarget(atlas);
	}

	// The public TilemapQo methods make this check before they reach the elements.
	void checkDisposed() const override {}

	void sceneAreaChanged(const SceneArea &area) override
	{
		sceneArea = area;
		mapDirty = true;
		scrollDirty = true;
	}

	// Called back by TileAtlasQo::readTiles() during rebuild(); the tile's layer decides which
	// list grows.
	void onQuads(const RectF *tex, const RectF *pos, int count, bool isAbove) override
	{
		std::vector<TexVertex> &out = isAbove ? aboveVertices : groundVertices;
		for (int i = 0; i < count; ++i)
			appendTileQuad(out, tex[i], pos[i]);
	}

	void scroll()
	{
		const int64_t sx = int64_t(ox) + sceneArea.origin.x, sy = int64_t(oy) + sceneArea.origin.y;
		const Vec2i o{int(cellOf(sx)), int(cellOf(sy) - 1)};
		const int c = windowCells(sceneArea.rect.width, 1), r = windowCells(sceneArea.rect.height, 2);
		if (!(o == origin) || c != cols || r != rows)
		{
			origin = o;
			cols = c;
			rows = r;
			mapDirty = true;
			flashMap.setWindow(origin, cols, rows);
		}
		// Only cut where the scene's corner lies at the very end of the range, far from any screen.
		translation = Vec2i{saturateToInt(int64_t(sceneArea.rect.x) - pixelInCell(sx)),
		                    saturateToInt(int64_t(sceneArea.rect.y) - pixelInCell(sy) - 32)};
	}

	void rebuild()
	{
		groundVertices.clear();
		aboveVertices.clear();
		TileAtlasQo::readTiles(*this, mapData, flags, origin, cols, rows, g_apiVersion);
		groundQuads = int64_t(groundVertices.size() / 4);
		aboveQuads = int64_t(aboveVertices.size() / 4);
		// Both lists go into one buffer, ground first; draw() and drawAbove() rely on that order.
		batch.vertices = groundVertices;
		batch.vertices.insert(batch.vertices.end(), aboveVertices.begin(), aboveVertices.end());
		batch.quadCount = groundQuads + aboveQuads;
		batch.upload();
	}

	void prepare()
	{
		// Without a map the dirty flags stay set, so the postponed work is done once a table
		// arrives.
		if (!mapData)
			return;
		if (atlasDirty)
		{
			TileAtlasQo::build(atlas, bitmaps, g_apiVersion);
			atlasDirty = false;
		}
		// Must come before the map step, because scroll() sets mapDirty when the window moves.
		if (scrollDirty)
		{
			scroll();
			scrollDirty = false;
		}
		if (mapDirty)
		{
			rebuild();
			mapDirty = false;
		}
		if (flashMap.isDirty())
			flashMap.rebuild();
	}

	void bindProgram(bool animate)
	{
		ShaderBase *shader;
		if (animate)
		{
			TilemapQoShader &s = g_state->shaders().tilemapQo;
			s.bind();
			s.setAniOffset(aniOffset);
			shader = &s;
		}
		else
		{
			shader = &g_state->shaders().simple;
			shader->bind();
		}
		useAtlas(*shader, atlas.texture, Vec2i{TileAtlasQo::AtlasWidth, TileAtlasQo::AtlasHeight}, translation);
	}

	float flashLevel() const { return float(flashAlpha[flashIndex]) / 255.f * 0.5f; }

	void draw() override
	{
		if (groundQuads > 0)
		{
			// The animated shader is used just while the sheet in slot 0 is usable.
			bindProgram(usable(bitmaps[0]));
			batch.draw(0, groundQuads);
		}
		flashMap.draw(flashLevel(), translation);
	}

	void drawAbove()
	{
		if (aboveQuads > 0)
		{
			// Tiles above the characters never animate.
			bindProgram(false);
			batch.draw(groundQuads, aboveQuads);
		}
		flashMap.draw(flashLevel(), translation);
	}

	void connectBitmap(size_t i)
	{
		// The old bitmap's signals go first, or a sheet no longer in this slot would still trigger
		// atlas rebuilds.
		bitmapChanged[i].disconnect();
		bitmapDisposed[i].disconnect();
		if (!bitmaps[i])
			return;
		bitmapChanged[i] = bitmaps[i]->changed.connect([this] { atlasDirty = true; });
		bitmapDisposed[i] = bitmaps[i]->disposed.connect([this] { atlasDirty = true; });
	}

	// Reports later edits inside the table; the setters mark the map themselves when the table is
	// swapped.
	void watchTable(sigc::connection &connection, Table *table)
	{
		connection.disconnect();
		if (table)
			connection = table->changed.connect([this] { mapDirty = true; });
	}
};

namespace
{
void AboveLayer::draw() { p.drawAbove(); }
} // namespace

void TilemapBitmaps::set(int index, Bitmap *bitmap)
{
	if (!p || index < 0 || index >= Count)
		return;
	const size_t i = size_t(index);
	if (p->bitmaps[i] == bitmap)
		return;
	p->bitmaps[i] = bitmap;
	p->atlasDirty = true;
	p->connectBitmap(i);
}

TilemapQo::TilemapQo(Viewport *viewport)
{
	p = new TilemapQoPrivate(viewport);
	view.p = p;
}

TilemapQo::~TilemapQo() { dispose(); }

void TilemapQo::disposeNative()
{
	// Cleared first, so that writes through the script's view turn into no-ops instead of reaching
	// freed memory.
	view.p = nullptr;
	delete p;
	p = nullptr;
}

void TilemapQo::setMapData(Table *table)
{
	checkDisposed();
	if (table == p->mapData)
		return;
	p->mapData = table;
	p->mapDirty = true;
	p->watchTable(p->mapConnection, table);
}

void TilemapQo::setFlags(Table *table)
{
	checkDisposed();
	if (table == p->flags)
		return;
	p->flags = table;
	p->mapDirty = true;
	p->watchTable(p->flagsConnection, table);
}

void TilemapQo::setFlashData(Table *table)
{
	checkDisposed();
	p->flashMap.setTable(table);
}

void TilemapQo::setOX(int value)
{
	checkDisposed();
	if (value == p->ox)
		return;
	p->ox = value;
	p->scrollDirty = true;
}

void TilemapQo::setOY(int value)
{
	checkDisposed();
	if (value == p->oy)
		return;
	p->oy = value;
	p->scrollDirty = true;
}

void TilemapQo::setVisible(bool value)
{
	checkDisposed();
	p->setVisible(value);
	p->above->setVisible(value);
}

void TilemapQo::setViewport(Viewport *viewport)
{
	checkDisposed();
	// Both elements have to move together, or the two layers would end up in different viewports.
	p->above->setViewport(viewport);
	p->ViewportElement::setViewport(viewport);
}

void TilemapQo::setLayerZ(int layer, int z)
{
	checkDisposed();
	if (layer == 0)
		p->setZ(z);
	else if (layer == 1)
		p->above->setZ(z);
}

void TilemapQo::update()
{
	checkDisposed();
	p->aniCounter = uint16_t((p->aniCounter + 1) % 360);
	// A step lasts 30 updates. At counter 150, f is 5: water[1] gives x = 64 and 5 % 3 gives y =
	// 64. The 12 steps in 360 hold whole cycles of both 4 and 3, so the wrap causes no jump.
	const int f = p->aniCounter / 30;
	static const int water[4] = {0, 1, 2, 1};
	p->aniOffset = Vec2{float(64 * water[f % 4]), float(32 * (f % 3))};
	p->flashIndex = uint8_t((p->flashIndex + 1) % 32);
}

int TilemapQo::ox() const
{
	checkDisposed();
	return p->ox;
}

int TilemapQo::oy() const
{
	checkDisposed();
	return p->oy;
}

bool TilemapQo::visible() const
{
	checkDisposed();
	return p->SceneElement::visible();
}

TilemapBitmaps &TilemapQo::bitmaps()
{
	checkDisposed();
	return view;
}
