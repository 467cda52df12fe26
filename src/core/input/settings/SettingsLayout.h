#pragma once
// Where everything of the key-binding settings window lies: plain arithmetic on the window's size,
// so it can be checked without a window.
#include <cstdint>

namespace settings_layout
{
inline constexpr int WindowWidth = 600;
inline constexpr int WindowHeight = 350;
inline constexpr int RowCount = 12;
inline constexpr int CellCount = 4;
inline constexpr int RowWidth = 200;
inline constexpr int RowHeight = 64;

struct Box
{
	int x = 0, y = 0, w = 0, h = 0;

	// Edges count as inside on all four sides.
	bool contains(int px, int py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
	bool operator==(const Box &) const = default;
};

// The rows in layout order, three to a line: label and the button they bind.
struct RowSpec
{
	const char *label;
	int32_t target;
};
extern const RowSpec Rows[RowCount];

// Row `index` (0..11) in the window.
Box rowBox(int index);

enum ButtonId
{
	ResetButton,
	CancelButton,
	OkButton,
	ButtonCount
};
// Anchored to the bottom-right corner of a window of that size.
Box buttonBox(ButtonId button, int windowWidth = WindowWidth, int windowHeight = WindowHeight);
Box infoLabelBox();
Box warningLabelBox();

// Inside a row of w x h: the label column's width, then the cells (numbered column + 2 x row),
// relative to the row.
int labelColumnWidth(int w = RowWidth);
Box cellBox(int cell, int w = RowWidth, int h = RowHeight);
// The cell under a point relative to the row; -1 over the label column.
int cellAt(int x, int y, int w = RowWidth, int h = RowHeight);
} // namespace settings_layout
