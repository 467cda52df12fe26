#include "core/input/settings/BindingSettingsWindow.h"

#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "core/input/BindingFile.h"
#include "render/bitmap/FontCache.h"

#include <cstdio>
#include <functional>
#include <string>

using namespace settings_layout;

std::atomic<Uint32> BindingSettingsWindow::openID{0};

namespace
{
constexpr SDL_Color White{255, 255, 255, 255};
constexpr SDL_Color Black{0, 0, 0, 255};
constexpr SDL_Color DarkGrey{32, 32, 32, 255};
constexpr SDL_Color Grey{232, 232, 232, 255};
constexpr SDL_Color HoverGrey{220, 220, 220, 255};
constexpr SDL_Color Red{255, 0, 0, 255};
constexpr int FontSize = 14;

const char *const InfoText = "Left click to bind a slot, right click to clear a slot";
const char *const WarningText = "Warning: Same key binds to multiple slots";
} // namespace

// A rectangle of the window that draws itself and reacts to the pointer. Points are relative to
// the widget.
class BindingSettingsWindow::Widget
{
public:
	Widget(BindingSettingsWindow &owner, const Box &box) : owner(owner), box(box) {}
	virtual ~Widget() = default;

	virtual void draw() = 0;
	virtual void onMouseMove(int, int) {}
	virtual void onMouseLeave() {}
	virtual void onClick(int, int, int) {}

	BindingSettingsWindow &owner;
	Box box;
};

class BindingSettingsWindow::Row : public Widget
{
public:
	Row(BindingSettingsWindow &owner, int index) : Widget(owner, rowBox(index)), index(index) {}

	void draw() override
	{
		const BindingGrid::Row &row = owner.bindings.rows[index];
		owner.fill(2, 2, box.w - 2, box.h - 2, Grey);
		if (hoveredCell >= 0)
		{
			const Box c = cellBox(hoveredCell, box.w, box.h);
			owner.fill(c.x, c.y, c.w, c.h, HoverGrey);
		}
		const int labelWidth = labelColumnWidth(box.w);
		owner.text(Rows[index].label, 0, box.h / 2, labelWidth, Align::Centre, true, DarkGrey);
		const Box c0 = cellBox(0, box.w, box.h), c1 = cellBox(1, box.w, box.h);
		owner.fill(c0.x - 1, 0, 2, box.h, White);
		owner.fill(c1.x - 1, 0, 2, box.h, White);
		owner.fill(c0.x, box.h / 2 - 1, box.w - c0.x, 2, White);
		for (int i = 0; i < CellCount; ++i)
		{
			const Box c = cellBox(i, box.w, box.h);
			const std::string name = row.cells[i].name();
			if (!name.empty())
				owner.text(name.c_str(), c.x + 1, i < 2 ? 16 : 48, c.w - 2, Align::Centre, false, DarkGrey);
			if (row.duplicate[i])
				frame(c.x + 1, c.y + 1, c.w - 2, 29);
		}
	}

	void onMouseMove(int x, int y) override { setHovered(cellAt(x, y, box.w, box.h)); }
	void onMouseLeave() override { setHovered(-1); }

	void onClick(int x, int y, int button) override
	{
		const int cell = cellAt(x, y, box.w, box.h);
		if (cell < 0 || owner.capturing)
			return;
		if (button == SDL_BUTTON_LEFT)
			owner.beginCapture(index, cell);
		else if (button == SDL_BUTTON_RIGHT)
			owner.bindings.rows[index].cells[cell] = BindingCell{};
		owner.updateDuplicates();
		owner.redraw();
	}

private:
	void setHovered(int cell)
	{
		if (cell == hoveredCell)
			return;
		hoveredCell = cell;
		owner.redraw();
	}

	void frame(int x, int y, int w, int h)
	{
		owner.fill(x, y, w, 1, Red);
		owner.fill(x, y + h - 1, w, 1, Red);
		owner.fill(x, y, 1, h, Red);
		owner.fill(x + w - 1, y, 1, h, Red);
	}

	int index;
	int hoveredCell = -1;
};

class BindingSettingsWindow::Button : public Widget
{
public:
	Button(BindingSettingsWindow &owner, const Box &box, const char *caption, std::function<void()> action)
	    : Widget(owner, box), caption(caption), action(std::move(action))
	{
	}

	void draw() override
	{
		owner.fill(0, 0, box.w, box.h, hovered ? HoverGrey : Grey);
		owner.text(caption, 0, box.h / 2, box.w, Align::Centre, false, DarkGrey);
	}

	void onMouseMove(int, int) override { setHovered(true); }
	void onMouseLeave() override { setHovered(false); }
	void onClick(int, int, int button) override
	{
		if (button == SDL_BUTTON_LEFT)
			action();
	}

private:
	void setHovered(bool value)
	{
		if (value == hovered)
			return;
		hovered = value;
		owner.redraw();
	}

	const char *caption;
	std::function<void()> action;
	bool hovered = false;
};

class BindingSettingsWindow::Label : public Widget
{
public:
	Label(BindingSettingsWindow &owner, const Box &box, const char *text, SDL_Color color, bool visible)
	    : Widget(owner, box), caption(text), color(color), visible(visible)
	{
	}

	void draw() override
	{
		if (visible)
			owner.text(caption, 0, box.h / 2, 0, Align::Left, false, color);
	}

	const char *caption;
	SDL_Color color;
	bool visible;
};

std::unique_ptr<EventPump::SettingsWindow> BindingSettingsWindow::create(ThreadBridge &bridge)
{
	TTF_Font *font = nullptr;
	try
	{
		font = FontCache::openDefaultTtfFont(bridge.config.fontFile, FontSize);
	}
	catch (const Exception &e)
	{
		LogLine() << "Button Settings: cannot open the font:" << e.message();
		return nullptr;
	}
	// A plain surface in memory: SDL would otherwise back it with a renderer of its own, and so
	// with a second GL context on the main thread, for a window that only ever blits text.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_Window *window = SDL_CreateWindow("Button Settings", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
	                                      WindowWidth, WindowHeight, SDL_WINDOW_INPUT_FOCUS);
	SDL_Surface *surface = window ? SDL_GetWindowSurface(window) : nullptr;
	if (!surface)
	{
		LogLine() << "Button Settings: cannot open the window:" << SDL_GetError();
		if (window)
			SDL_DestroyWindow(window);
		TTF_CloseFont(font);
		return nullptr;
	}
	return std::unique_ptr<EventPump::SettingsWindow>(new BindingSettingsWindow(bridge, window, font));
}

BindingSettingsWindow::BindingSettingsWindow(ThreadBridge &bridge, SDL_Window *window, TTF_Font *font)
    : bridge(bridge), window(window), windowSurface(SDL_GetWindowSurface(window)), windowID(SDL_GetWindowID(window)),
      font(font)
{
	for (int i = 0; i < RowCount; ++i)
		widgets.push_back(std::make_unique<Row>(*this, i));
	bindings.distribute(bridge.bindingsBox.peek());

	int w = WindowWidth, h = WindowHeight;
	SDL_GetWindowSize(window, &w, &h);
	widgets.push_back(std::make_unique<Button>(*this, buttonBox(ResetButton, w, h), "Reset", [this] { reset(); }));
	widgets.push_back(std::make_unique<Button>(*this, buttonBox(CancelButton, w, h), "Cancel", [this] { cancel(); }));
	widgets.push_back(std::make_unique<Button>(*this, buttonBox(OkButton, w, h), "OK", [this] { confirm(); }));
	widgets.push_back(std::make_unique<Label>(*this, infoLabelBox(), InfoText, DarkGrey, true));
	auto label = std::make_unique<Label>(*this, warningLabelBox(), WarningText, Red, false);
	warning = label.get();
	widgets.push_back(std::move(label));

	updateDuplicates();
	redraw();
	openID.store(windowID, std::memory_order_release);
}

BindingSettingsWindow::~BindingSettingsWindow()
{
	openID.store(0, std::memory_order_release);
	widgets.clear();
	TTF_CloseFont(font);
	SDL_DestroyWindow(window);
}

void BindingSettingsWindow::raise() { SDL_RaiseWindow(window); }

bool BindingSettingsWindow::belongs(const SDL_Event &e) const
{
	switch (e.type)
	{
	case SDL_WINDOWEVENT: return e.window.windowID == windowID;
	case SDL_KEYDOWN:
	case SDL_KEYUP: return e.key.windowID == windowID;
	case SDL_MOUSEMOTION: return e.motion.windowID == windowID;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP: return e.button.windowID == windowID;
	case SDL_JOYAXISMOTION:
	case SDL_JOYHATMOTION:
	case SDL_JOYBUTTONDOWN:
	case SDL_JOYBUTTONUP: return focused;
	default: return false;
	}
}

bool BindingSettingsWindow::handleEvent(const SDL_Event &e)
{
	if (!belongs(e))
		return false;
	switch (e.type)
	{
	case SDL_WINDOWEVENT: handleWindowEvent(e.window); break;
	case SDL_KEYDOWN: handleKey(e.key); break;
	case SDL_JOYAXISMOTION:
	case SDL_JOYHATMOTION:
	case SDL_JOYBUTTONDOWN:
		if (capturing)
			capture(e);
		break;
	case SDL_MOUSEMOTION: mouseMoved(e.motion.x, e.motion.y); break;
	case SDL_MOUSEBUTTONDOWN: mouseDown(e.button.x, e.button.y, e.button.button); break;
	default: break;
	}
	return true;
}

void BindingSettingsWindow::handleWindowEvent(const SDL_WindowEvent &e)
{
	switch (e.event)
	{
	case SDL_WINDOWEVENT_SHOWN:
	case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
	case SDL_WINDOWEVENT_EXPOSED: SDL_UpdateWindowSurface(window); break;
	case SDL_WINDOWEVENT_LEAVE:
		if (hovered)
			hovered->onMouseLeave();
		hovered = nullptr;
		break;
	case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
	case SDL_WINDOWEVENT_CLOSE: wantsClose = true; break;
	default: break;
	}
}

void BindingSettingsWindow::handleKey(const SDL_KeyboardEvent &k)
{
	if (capturing)
	{
		SDL_Event e{};
		e.key = k;
		capture(e);
		return;
	}
	if (k.keysym.sym == SDLK_RETURN)
		confirm();
	else if (k.keysym.sym == SDLK_ESCAPE)
		wantsClose = true;
}

void BindingSettingsWindow::capture(const SDL_Event &e)
{
	if (!captureControl(e, bindings.rows[captureRow].cells[captureCell]))
		return;
	capturing = false;
	captureRow = captureCell = -1;
	updateDuplicates();
	redraw();
}

void BindingSettingsWindow::mouseMoved(int x, int y)
{
	if (capturing)
		return;
	Widget *under = widgetAt(x, y);
	if (under != hovered && hovered)
		hovered->onMouseLeave();
	hovered = under;
	if (under)
		under->onMouseMove(x - under->box.x, y - under->box.y);
}

void BindingSettingsWindow::mouseDown(int x, int y, int button)
{
	if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT)
		return;
	if (capturing)
	{
		// A click anywhere ends the capture with nothing bound.
		capturing = false;
		captureRow = captureCell = -1;
		redraw();
		return;
	}
	if (Widget *under = widgetAt(x, y))
		under->onClick(x - under->box.x, y - under->box.y, button);
}

BindingSettingsWindow::Widget *BindingSettingsWindow::widgetAt(int x, int y) const
{
	for (const auto &widget : widgets)
		if (widget->box.contains(x, y))
			return widget.get();
	return nullptr;
}

void BindingSettingsWindow::beginCapture(int row, int cell)
{
	captureRow = row;
	captureCell = cell;
	capturing = true;
}

void BindingSettingsWindow::updateDuplicates()
{
	const bool found = bindings.checkDuplicates();
	if (found != warning->visible)
	{
		warning->visible = found;
		redraw();
	}
}

void BindingSettingsWindow::reset()
{
	bindings.distribute(defaultBindings(bridge.config.version));
	updateDuplicates();
	redraw();
}

void BindingSettingsWindow::confirm()
{
	const std::vector<BindingRecord> records = bindings.collect();
	bridge.bindingsBox.post(records);
	saveBindings(records, bridge.config.version);
	wantsClose = true;
}

// -- drawing ----------------------------------------------------------------------------------------

void BindingSettingsWindow::fill(int x, int y, int w, int h, SDL_Color c)
{
	SDL_Rect r{originX + x, originY + y, w, h};
	SDL_FillRect(windowSurface, &r, SDL_MapRGBA(windowSurface->format, c.r, c.g, c.b, c.a));
}

void BindingSettingsWindow::text(const char *utf8, int x, int y, int width, Align align, bool bold, SDL_Color color)
{
	if (!utf8 || !*utf8)
		return;
	TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
	SDL_Surface *rendered = TTF_RenderUTF8_Blended(font, utf8, color);
	if (!rendered)
		return;
	const int left = align == Align::Centre ? x + (width - rendered->w) / 2 : x;
	SDL_Rect to{originX + left, originY + y - rendered->h / 2, rendered->w, rendered->h};
	SDL_BlitSurface(rendered, nullptr, windowSurface, &to);
	SDL_FreeSurface(rendered);
}

void BindingSettingsWindow::drawCapturePrompt()
{
	originX = originY = 0;
	const int w = windowSurface->w, h = windowSurface->h;
	SDL_Surface *overlay = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
	if (overlay)
	{
		SDL_FillRect(overlay, nullptr, SDL_MapRGBA(overlay->format, 0, 0, 0, 255));
		SDL_SetSurfaceBlendMode(overlay, SDL_BLENDMODE_BLEND);
		SDL_SetSurfaceAlphaMod(overlay, 128);
		SDL_BlitSurface(overlay, nullptr, windowSurface, nullptr);
		SDL_FreeSurface(overlay);
	}
	char prompt[128];
	std::snprintf(prompt, sizeof(prompt), "Press a key for \"%.64s\"", Rows[captureRow].label);
	TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
	SDL_Surface *rendered = TTF_RenderUTF8_Blended(font, prompt, DarkGrey);
	if (!rendered)
		return;
	const int boxW = rendered->w + 20, boxH = rendered->h + 20;
	const int left = (w - boxW) / 2, top = (h - boxH) / 2;
	fill(left, top, boxW, boxH, Black);
	fill(left + 2, top + 2, boxW - 4, boxH - 4, White);
	SDL_Rect to{left + 10, top + 10, rendered->w, rendered->h};
	SDL_BlitSurface(rendered, nullptr, windowSurface, &to);
	SDL_FreeSurface(rendered);
}

void BindingSettingsWindow::redraw()
{
	// The surface goes stale when the window is resized or shown anew.
	windowSurface = SDL_GetWindowSurface(window);
	if (!windowSurface)
		return;
	originX = originY = 0;
	fill(0, 0, windowSurface->w, windowSurface->h, White);
	for (const auto &widget : widgets)
	{
		originX = widget->box.x;
		originY = widget->box.y;
		widget->draw();
	}
	originX = originY = 0;
	if (capturing)
		drawCapturePrompt();
	SDL_UpdateWindowSurface(window);
}
