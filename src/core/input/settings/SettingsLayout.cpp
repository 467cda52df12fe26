#include "core/input/settings/SettingsLayout.h"

#include "core/input/BindingRecord.h"

namespace settings_layout
{
const RowSpec Rows[RowCount] = {
    {"Up", ButtonUp},       {"Down", ButtonDown}, {"L", ButtonL}, {"Left", ButtonLeft},
    {"Right", ButtonRight}, {"R", ButtonR},       {"A", ButtonA}, {"B", ButtonB},
    {"C", ButtonC},         {"X", ButtonX},       {"Y", ButtonY}, {"Z", ButtonZ},
};

Box rowBox(int index) { return Box{(index % 3) * RowWidth, (index / 3) * RowHeight, RowWidth, RowHeight}; }

Box buttonBox(ButtonId button, int windowWidth, int windowHeight)
{
	static constexpr int fromRight[ButtonCount] = {216, 144, 72};
	return Box{windowWidth - fromRight[button], windowHeight - 40, 64, 32};
}

Box infoLabelBox() { return Box{16, 266, 600, 16}; }
Box warningLabelBox() { return Box{16, 286, 600, 16}; }

int labelColumnWidth(int w) { return int(w * 0.25); }

namespace
{
int cellWidth(int w) { return int(w * 0.75 * 0.5); }
int cellHeight(int h) { return int(h * 0.5); }
} // namespace

Box cellBox(int cell, int w, int h)
{
	const int column = cell % 2, row = cell / 2;
	return Box{labelColumnWidth(w) + column * cellWidth(w), row ? cellHeight(h) : 1, cellWidth(w), cellHeight(h)};
}

int cellAt(int x, int y, int w, int h)
{
	if (x < labelColumnWidth(w))
		return -1;
	const int column = x - labelColumnWidth(w) >= cellWidth(w) ? 1 : 0;
	const int row = y >= cellHeight(h) ? 1 : 0;
	return column + 2 * row;
}
} // namespace settings_layout
