#include "core/input/settings/BindingGrid.h"

#include "core/base/LittleEndian.h"

#include <SDL_keyboard.h>
#include <cstdio>
#include <cstring>

namespace
{
int32_t scancodeOf(const BindingCell &cell) { return int32_t(getLE32(cell.source)); }

// Axis pushes within this far of the centre are not taken as a binding.
constexpr int AxisDeadZone = 16383;
} // namespace

bool BindingCell::sameControl(const BindingCell &o) const
{
	if (kind != o.kind)
		return false;
	switch (kind)
	{
	case BindingRecord::Key: return scancodeOf(*this) == scancodeOf(o);
	case BindingRecord::JoyButton: return source[0] == o.source[0];
	case BindingRecord::JoyAxis: return source[0] == o.source[0] && direction == o.direction;
	case BindingRecord::JoyHat: return source[0] == o.source[0] && source[1] == o.source[1];
	default: return false;
	}
}

std::string BindingCell::name() const
{
	char text[64];
	switch (kind)
	{
	case BindingRecord::Key: {
		const int32_t sc = scancodeOf(*this);
		if (sc == SDL_SCANCODE_LSHIFT)
			return "Shift";
		const char *key = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(sc)));
		return key && *key ? key : "Unknown key";
	}
	case BindingRecord::JoyButton: std::snprintf(text, sizeof(text), "JS %d", int(source[0])); return text;
	case BindingRecord::JoyAxis:
		std::snprintf(text, sizeof(text), "Axis %d%c", int(source[0]), direction ? '+' : '-');
		return text;
	case BindingRecord::JoyHat: {
		const char where = source[1] == 1   ? 'U'
		                   : source[1] == 2 ? 'R'
		                   : source[1] == 4 ? 'D'
		                   : source[1] == 8 ? 'L'
		                                    : '-';
		std::snprintf(text, sizeof(text), "Hat %d:%c", int(source[0]), where);
		return text;
	}
	default: return std::string();
	}
}

void BindingGrid::distribute(const std::vector<BindingRecord> &records)
{
	for (Row &row : rows)
		for (BindingCell &cell : row.cells)
			cell = BindingCell{};
	keptAside.clear();
	for (const BindingRecord &record : records)
	{
		BindingCell *free = nullptr;
		for (int r = 0; r < settings_layout::RowCount && !free; ++r)
		{
			if (settings_layout::Rows[r].target != record.target)
				continue;
			for (BindingCell &cell : rows[r].cells)
				if (cell.empty())
				{
					free = &cell;
					break;
				}
			// Only the first row of a button takes its records.
			break;
		}
		if (!free)
		{
			keptAside.push_back(record);
			continue;
		}
		free->kind = record.kind;
		std::memcpy(free->source, record.source, sizeof(free->source));
		free->direction = record.direction;
	}
}

std::vector<BindingRecord> BindingGrid::collect() const
{
	std::vector<BindingRecord> out;
	for (int r = 0; r < settings_layout::RowCount; ++r)
		for (const BindingCell &cell : rows[r].cells)
		{
			if (cell.empty())
				continue;
			BindingRecord record;
			record.kind = cell.kind;
			std::memcpy(record.source, cell.source, sizeof(record.source));
			record.direction = cell.direction;
			record.target = settings_layout::Rows[r].target;
			out.push_back(record);
		}
	out.insert(out.end(), keptAside.begin(), keptAside.end());
	return out;
}

bool BindingGrid::checkDuplicates()
{
	for (Row &row : rows)
		for (bool &flag : row.duplicate)
			flag = false;
	bool found = false;
	for (int a = 0; a < settings_layout::RowCount; ++a)
		for (int i = 0; i < settings_layout::CellCount; ++i)
		{
			const BindingCell &cell = rows[a].cells[i];
			if (cell.empty())
				continue;
			for (int b = a + 1; b < settings_layout::RowCount; ++b)
				for (int j = 0; j < settings_layout::CellCount; ++j)
					if (cell.sameControl(rows[b].cells[j]))
					{
						rows[a].duplicate[i] = rows[b].duplicate[j] = true;
						found = true;
					}
		}
	return found;
}

bool captureControl(const SDL_Event &event, BindingCell &cell)
{
	switch (event.type)
	{
	case SDL_KEYDOWN: {
		int32_t sc = event.key.keysym.scancode;
		if (sc == SDL_SCANCODE_F1 || sc == SDL_SCANCODE_F2 || sc == SDL_SCANCODE_F12)
			return false;
		// One Shift and one Return for the game, whichever of the pair was pressed.
		if (sc == SDL_SCANCODE_RSHIFT)
			sc = SDL_SCANCODE_LSHIFT;
		else if (sc == SDL_SCANCODE_KP_ENTER)
			sc = SDL_SCANCODE_RETURN;
		cell.kind = BindingRecord::Key;
		putLE32(cell.source, uint32_t(sc));
		return true;
	}
	case SDL_JOYAXISMOTION:
		if (event.jaxis.value >= -AxisDeadZone && event.jaxis.value <= AxisDeadZone)
			return false;
		cell.kind = BindingRecord::JoyAxis;
		cell.source[0] = event.jaxis.axis;
		cell.direction = event.jaxis.value >= 0 ? 1 : 0;
		return true;
	case SDL_JOYHATMOTION: {
		const Uint8 v = event.jhat.value;
		if (v != SDL_HAT_UP && v != SDL_HAT_RIGHT && v != SDL_HAT_DOWN && v != SDL_HAT_LEFT)
			return false;
		cell.kind = BindingRecord::JoyHat;
		cell.source[0] = event.jhat.hat;
		cell.source[1] = v;
		return true;
	}
	case SDL_JOYBUTTONDOWN:
		cell.kind = BindingRecord::JoyButton;
		cell.source[0] = event.jbutton.button;
		return true;
	default: return false;
	}
}
