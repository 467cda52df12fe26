#pragma once
// The map renderer of API version 1: a Table of tile ids drawn from one tileset 256 pixels wide
// and seven autotiles, in 32 x 32 cells. Ground tiles are one scene element; tiles with a
// priority are drawn by one element per window row whose z follows that row's bottom edge on
// screen, so sprites sort between the rows of tall objects. Setters only store and mark; the
// geometry is rebuilt before the next frame.
#include "render/screen/Disposable.h"

#include <memory>

class Bitmap;
class Table;
class Viewport;
struct TilemapPrivate;

// The script's view onto the seven autotile slots. It outlives the tilemap's private part:
// once the tilemap is disposed every write through it is ignored.
class TilemapAutotiles
{
public:
	static constexpr int Count = 7;

	// Index outside 0..6 or a disposed tilemap: nothing happens.
	void set(int index, Bitmap *bitmap);

private:
	friend class Tilemap;
	TilemapPrivate *p = nullptr;
};

class Tilemap : public Disposable
{
public:
	explicit Tilemap(Viewport *viewport = nullptr);
	~Tilemap() override;

	// A tileset whose atlas would not fit the GL texture limit throws and is not stored.
	void setTileset(Bitmap *bitmap);
	void setMapData(Table *table);
	void setPriorities(Table *table);
	void setFlashData(Table *table);
	void setVisible(bool value);
	void setOX(int value);
	void setOY(int value);
	// A layer below 0 is the ground; others the priority row min(layer, last).
	void setLayerZ(int layer, int z);
	// Advances the flash pulse and the autotile animation.
	void update();

	int ox() const;
	int oy() const;
	bool visible() const;
	TilemapAutotiles &autotiles();

	const char *typeName() const override { return "tilemap"; }

protected:
	void disposeNative() override;

private:
	TilemapPrivate *p = nullptr;
	TilemapAutotiles view;
};
