#pragma once
// What the settings window edits: twelve rows of four cells, each cell one control bound to the
// row's button. Bindings the window has no cell for (buttons without a row, a fifth control for
// one button) are kept aside and handed back with the rest, so confirming never drops them.
#include "core/input/BindingRecord.h"
#include "core/input/settings/SettingsLayout.h"

#include <SDL_events.h>
#include <string>
#include <vector>

// The first 12 bytes of a BindingRecord: the control, without the button. Kind 0 is empty.
struct BindingCell
{
	int32_t kind = BindingRecord::None;
	uint8_t source[4] = {};
	int32_t direction = 0;

	bool empty() const { return kind == BindingRecord::None; }
	// Same control: equal kinds and, by kind, the scancode, the index, the index and direction,
	// or the index and hat position.
	bool sameControl(const BindingCell &other) const;
	// What the window shows in the cell; "" when empty.
	std::string name() const;
};

class BindingGrid
{
public:
	struct Row
	{
		BindingCell cells[settings_layout::CellCount];
		bool duplicate[settings_layout::CellCount] = {};
	};

	// Empties every cell, then fills each row's cells in list order.
	void distribute(const std::vector<BindingRecord> &records);
	// Every filled cell row by row, cell 0 to 3, then the records kept aside.
	std::vector<BindingRecord> collect() const;
	// Marks every cell bound to the same control as a cell of another row; true when any is.
	bool checkDuplicates();

	Row rows[settings_layout::RowCount];
	std::vector<BindingRecord> keptAside;
};

// Turns an event into the control it binds, changing only what that kind of control uses of the
// cell. False when the event binds nothing and capture goes on: the runtime's own keys F1, F2 and
// F12, a light axis push, a hat between positions, and every other kind of event.
bool captureControl(const SDL_Event &event, BindingCell &cell);
