#pragma once
// The flash cells of both tilemaps: every cell of `flash_data` with a non-zero value becomes a
// 32 x 32 quad of its 12-bit colour, added onto what is below with an alpha the owner pulses.
// The owner names the window of map cells, rebuilds when dirty and draws.
#include "render/gl/Vertex.h"
#include "render/value/ValueTypes.h"

#include <memory>
#include <sigc++/connection.h>
#include <vector>

class Table;
template <typename V> class QuadBatchOf;

class FlashMap
{
public:
	FlashMap();
	~FlashMap();
	FlashMap(const FlashMap &) = delete;
	FlashMap &operator=(const FlashMap &) = delete;

	// Borrowed; null removes the cells. The same table again changes nothing.
	void setTable(Table *table);
	// Map cell shown at window cell (0, 0) and the window's size; marks the cells dirty.
	void setWindow(Vec2i origin, int cols, int rows);
	bool isDirty() const { return dirty; }
	// Reads the cells again and uploads them; clears the dirty mark.
	void rebuild();
	void draw(float alpha, Vec2i translation);

	// The colour of a cell value: red, green and blue from four bits each; false for 0.
	static bool cellColor(int value, Vec4 &color);
	// The window's cells as quads (4 vertices each), the map repeating in both directions.
	static void readCells(const Table *table, Vec2i origin, int cols, int rows, std::vector<ColorVertex> &out);

private:
	Table *table = nullptr;
	sigc::connection tableChanged;
	Vec2i origin;
	int cols = 0, rows = 0;
	bool dirty = true;
	std::unique_ptr<QuadBatchOf<ColorVertex>> batch;
};
