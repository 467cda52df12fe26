#include "core/input/Input.h"

#include "core/EngineState.h"
#include "core/EventPump.h"
#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "core/input/Binding.h"
#include "core/input/RawInputState.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
constexpr int SlotCount = 24;
constexpr int HighestCode = 40;
constexpr int MouseButtons = 4; // 0 (never held), left, middle, right

struct ButtonState
{
	bool pressed = false;
	bool triggered = false;
	bool repeated = false;
};

// Button code -> slot of the state arrays. Codes without a slot use slot 0.
constexpr std::array<uint8_t, HighestCode + 1> makeSlotTable()
{
	std::array<uint8_t, HighestCode + 1> table{};
	const int codes[] = {2, 4, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 25, 26, 27, 28, 29, 38, 39, 40};
	uint8_t slot = 1;
	for (int code : codes)
		table[code] = slot++;
	return table;
}
constexpr auto SlotTable = makeSlotTable();

int slotOf(int code) { return code >= 0 && code <= HighestCode ? SlotTable[code] : 0; }

bool hasSlot(int code) { return code >= 0 && code <= HighestCode; }

// Whether a control held for `count` updates after its press fires a repeat this update.
bool repeatFires(unsigned count, int apiVersion)
{
	if (apiVersion == 1)
		return count >= 15 && (count + 1) % 4 == 0;
	return count >= 23 && (count + 1) % 6 == 0;
}

constexpr int Directions[] = {ButtonDown, ButtonLeft, ButtonRight, ButtonUp};

// For each direction, the other three in the order they are looked through.
const int *othersOf(int direction)
{
	static const int down[] = {ButtonLeft, ButtonRight, ButtonUp};
	static const int left[] = {ButtonDown, ButtonUp, ButtonRight};
	static const int right[] = {ButtonDown, ButtonUp, ButtonLeft};
	static const int up[] = {ButtonLeft, ButtonRight, ButtonDown};
	switch (direction)
	{
	case ButtonDown: return down;
	case ButtonLeft: return left;
	case ButtonRight: return right;
	default: return up;
	}
}

// The 8-direction value of a first and a second direction, laid out like the numeric keypad;
// opposite directions cancel to 0.
int combineDirections(int first, int second)
{
	auto index = [](int direction) { return direction / 2 - 1; }; // 2,4,6,8 -> 0..3
	static const int table[4][4] = {
	    {2, 1, 3, 0},
	    {1, 4, 0, 7},
	    {3, 0, 6, 9},
	    {0, 7, 9, 8},
	};
	return table[index(first)][index(second)];
}

struct MouseButtonState
{
	bool held = false;
	bool down = false;
	bool doubleClick = false;
	bool up = false;
};

int clampMouseButton(int button) { return std::clamp(button, 0, MouseButtons - 1); }
int clampScancode(int scancode) { return std::clamp(scancode, 0, RawInputState::KeyCount - 1); }
} // namespace

struct InputPrivate
{
	ThreadBridge *bridge;
	// The live state the event loop writes, and the moment of it that the current update reads:
	// keys and buttons then always agree with each other.
	const RawInputState &raw;
	RawInputState frame;
	const int apiVersion;

	std::vector<KbBinding> fixedBindings;
	std::vector<KbBinding> keyBindings;
	std::vector<JsAxisBinding> axisBindings;
	std::vector<JsHatBinding> hatBindings;
	std::vector<JsButtonBinding> buttonBindings;
	std::vector<const Binding *> allBindings;

	ButtonState states[2][SlotCount]{};
	ButtonState *current = states[0];
	ButtonState *previous = states[1];

	ButtonState keyStates[RawInputState::KeyCount]{};
	uint32_t keyRepeatCounters[RawInputState::KeyCount]{};

	int repeatingButton = 0;
	unsigned repeatCount = 0;
	int repeatCandidate = 0;

	int recentPressed = 0;
	int recentTriggered = 0;
	int recentRepeated = 0;

	int dir4 = 0;
	int dir4Previous = 0;
	int dir8 = 0;

	// Lists taken from the key-binding mailbox; kept so that its storage is reused.
	std::vector<BindingRecord> incoming;

	MouseButtonState mouse[MouseButtons]{};
	bool mouseMoved = false;
	int lastMouseX = 0;
	int lastMouseY = 0;

	InputPrivate(ThreadBridge *bridge, const RawInputState &raw) : bridge(bridge), raw(raw), apiVersion(g_apiVersion)
	{
		// Modifiers and F5-F9 always reach the game, whatever the player bound.
		const std::pair<int, int> fixed[] = {
		    {225, ButtonShift}, {229, ButtonShift}, {224, ButtonCtrl}, {228, ButtonCtrl},
		    {226, ButtonAlt},   {230, ButtonAlt},   {62, ButtonF5},    {63, ButtonF6},
		    {64, ButtonF7},     {65, ButtonF8},     {66, ButtonF9},
		};
		for (auto [scancode, code] : fixed)
			fixedBindings.emplace_back(code, scancode);
		rebuildAllBindings();
		// The list the main thread loaded at start-up.
		if (bridge && bridge->bindingsBox.poll(incoming))
			rebuildBindings(incoming);
	}

	EventPump *eventPump() const { return bridge ? bridge->eventPump : nullptr; }

	void rebuildAllBindings()
	{
		allBindings.clear();
		for (const auto &b : fixedBindings)
			allBindings.push_back(&b);
		for (const auto &b : keyBindings)
			allBindings.push_back(&b);
		for (const auto &b : axisBindings)
			allBindings.push_back(&b);
		for (const auto &b : hatBindings)
			allBindings.push_back(&b);
		for (const auto &b : buttonBindings)
			allBindings.push_back(&b);
	}

	void rebuildBindings(const std::vector<BindingRecord> &records)
	{
		keyBindings.clear();
		axisBindings.clear();
		hatBindings.clear();
		buttonBindings.clear();
		for (const BindingRecord &record : records)
		{
			if (record.target == ButtonNone)
				continue;
			switch (record.kind)
			{
			case BindingRecord::Key: keyBindings.emplace_back(record.target, record.scancode()); break;
			case BindingRecord::JoyButton: buttonBindings.emplace_back(record.target, record.index()); break;
			case BindingRecord::JoyAxis:
				axisBindings.emplace_back(record.target, record.index(), record.direction);
				break;
			case BindingRecord::JoyHat:
				hatBindings.emplace_back(record.target, record.index(), record.hatPosition());
				break;
			default: break;
			}
		}
		rebuildAllBindings();
	}

	void updateKeys()
	{
		for (int i = 0; i < RawInputState::KeyCount; ++i)
		{
			ButtonState &key = keyStates[i];
			const bool held = frame.key(i);
			key.triggered = !key.pressed && held;
			key.pressed = held;
			key.repeated = false;
			if (held)
				key.repeated = repeatFires(++keyRepeatCounters[i], apiVersion);
			else
				keyRepeatCounters[i] = 0;
			if (key.triggered)
				recentTriggered = i;
			if (key.repeated)
				recentRepeated = i;
		}
		const int last = frame.lastScancode();
		if (frame.key(last))
			recentPressed = last;
	}

	void pollBinding(const Binding &binding)
	{
		const int target = binding.target;
		if (target == ButtonNone || !binding.isPressed(frame))
			return;
		const int slot = slotOf(target);
		current[slot].pressed = true;
		const bool wasPressed = previous[slot].pressed;
		if (!wasPressed)
			current[slot].triggered = true;

		if (repeatCandidate != 0 || target == repeatingButton || wasPressed)
			return;
		if (binding.canRepeat())
			repeatCandidate = target;
		else
			repeatingButton = 0; // a newly pressed non-repeating control ends the running repeat
	}

	bool pressed(int direction) const { return current[slotOf(direction)].pressed; }

	void updateDir4()
	{
		int bits = 0;
		for (int d : Directions)
			if (pressed(d))
				bits |= 1 << d;
		// Opposite directions alone cancel, and the earlier direction is remembered.
		if (bits == ((1 << ButtonDown) | (1 << ButtonUp)) || bits == ((1 << ButtonLeft) | (1 << ButtonRight)))
		{
			dir4 = 0;
			return;
		}
		if (dir4Previous != 0 && pressed(dir4Previous))
		{
			// A direction pressed later than the one held wins; releasing it returns to the first.
			const int *others = othersOf(dir4Previous);
			for (int i = 0; i < 3; ++i)
				if (pressed(others[i]))
				{
					dir4 = others[i];
					return;
				}
		}
		for (int d : Directions)
			if (pressed(d))
			{
				dir4 = dir4Previous = d;
				return;
			}
		dir4 = dir4Previous = 0;
	}

	void updateDir8()
	{
		dir8 = 0;
		for (int first : Directions)
		{
			if (!pressed(first))
				continue;
			dir8 = first;
			const int *others = othersOf(first);
			for (int i = 0; i < 3; ++i)
				if (pressed(others[i]))
				{
					dir8 = combineDirections(first, others[i]);
					break;
				}
			return;
		}
	}

	void updateButtonRepeat()
	{
		if (repeatCandidate != 0 && repeatCandidate != repeatingButton)
		{
			repeatingButton = repeatCandidate;
			repeatCount = 0;
			current[slotOf(repeatingButton)].repeated = true;
		}
		else if (repeatingButton != 0 && current[slotOf(repeatingButton)].pressed)
		{
			if (repeatFires(++repeatCount, apiVersion))
				current[slotOf(repeatingButton)].repeated = true;
		}
		else
		{
			repeatingButton = 0;
		}
	}

	void updateButtons()
	{
		std::swap(current, previous);
		std::fill(current, current + SlotCount, ButtonState{});

		repeatCandidate = 0;
		for (const Binding *binding : allBindings)
			pollBinding(*binding);
		updateDir4();
		updateDir8();
		updateButtonRepeat();
	}

	// Window pixels to game-screen pixels, truncated toward zero.
	static int mapMouse(int windowPosition, float scale, int offset)
	{
		return int(float(windowPosition - offset) * scale);
	}
};

Input::Input(ThreadBridge *bridge, RawInputState &raw) : p(new InputPrivate(bridge, raw)) {}

Input::Input(ThreadBridge *bridge) : Input(bridge, RawInputState::shared()) {}

Input::~Input() { delete p; }

void Input::update()
{
	p->recentPressed = p->recentTriggered = p->recentRepeated = 0;
	p->frame.copyKeysAndJoystickFrom(p->raw);
	p->updateKeys();
	// A check point for termination only: a reset waits for Graphics.update.
	if (g_state)
		g_state->pollTerminate();
	if (p->bridge && p->bridge->bindingsBox.poll(p->incoming))
		p->rebuildBindings(p->incoming);
	p->updateButtons();
}

void Input::rebuildBindings(const std::vector<BindingRecord> &records) { p->rebuildBindings(records); }

bool Input::press(int code) const { return p->current[slotOf(code)].pressed; }
bool Input::trigger(int code) const { return p->current[slotOf(code)].triggered; }
bool Input::repeat(int code) const { return p->current[slotOf(code)].repeated; }

bool Input::pressKey(int scancode) const { return p->keyStates[clampScancode(scancode)].pressed; }
bool Input::triggerKey(int scancode) const { return p->keyStates[clampScancode(scancode)].triggered; }
bool Input::repeatKey(int scancode) const { return p->keyStates[clampScancode(scancode)].repeated; }

int Input::dir4() const { return p->dir4; }
int Input::dir8() const { return p->dir8; }

int Input::recentPressed() const { return p->recentPressed; }
int Input::recentTriggered() const { return p->recentTriggered; }
int Input::recentRepeated() const { return p->recentRepeated; }

std::string Input::getKeyName(int scancode) const
{
	// SDL rejects scancodes outside its table itself and names them "".
	return SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(scancode)));
}

void Input::getKeysFromFlag(int code, std::vector<int> &out) const
{
	out.clear();
	for (const KbBinding &binding : p->keyBindings)
		if (binding.target == code)
			out.push_back(binding.scancode);
}

void Input::setKeysFromFlag(int code, const std::vector<int> &scancodes)
{
	std::vector<KbBinding> bindings;
	bindings.reserve(p->keyBindings.size() + scancodes.size());
	for (const KbBinding &binding : p->keyBindings)
		if (binding.target != code)
			bindings.push_back(binding);
	// A code with no slot has nothing to drive; a scancode outside the key array is kept but
	// never reads as pressed.
	if (hasSlot(code) && code != ButtonNone)
		for (int scancode : scancodes)
			bindings.emplace_back(code, scancode);
	p->keyBindings = std::move(bindings);
	p->rebuildAllBindings();
}

std::string Input::clipboard() const
{
	char *text = SDL_GetClipboardText();
	if (!text)
		throw Exception(Exception::SDLError, "Failed to get clipboard text: %s", SDL_GetError());
	std::string result(text);
	SDL_free(text);
	return result;
}

void Input::setClipboard(const char *text)
{
	if (SDL_SetClipboardText(text) < 0)
		throw Exception(Exception::SDLError, "Failed to set clipboard text: %s", SDL_GetError());
}

bool Input::getTextInput() const { return SDL_IsTextInputActive() == SDL_TRUE; }

Input::TextLock::TextLock(Input &input) : input(input)
{
	if (EventPump *pump = input.p->eventPump())
		pump->lockTextInput(true);
}

Input::TextLock::~TextLock()
{
	if (EventPump *pump = input.p->eventPump())
		pump->lockTextInput(false);
}

std::string Input::text() const
{
	EventPump *pump = p->eventPump();
	return pump ? pump->typedText : std::string();
}

void Input::clearText()
{
	if (EventPump *pump = p->eventPump())
		pump->typedText.clear();
}

std::string Input::getTextEditing() const
{
	EventPump *pump = p->eventPump();
	return pump ? pump->compositionText : std::string();
}

int Input::getTextPos() const
{
	EventPump *pump = p->eventPump();
	return pump ? pump->compositionStart : 0;
}

int Input::getTextLength() const
{
	EventPump *pump = p->eventPump();
	return pump ? pump->compositionLength : 0;
}

void Input::setTextInput(bool start, int x, int y, int width, int height)
{
	if (EventPump *pump = p->eventPump())
		pump->requestTextInput(start, SDL_Rect{x, y, width, height});
}

void Input::updateMouse()
{
	for (int b = 1; b < MouseButtons; ++b)
	{
		MouseButtonState &state = p->mouse[b];
		const bool held = p->raw.mouseButton(b);
		state.down = !state.held && held;
		state.up = state.held && !held;
		state.held = held;
		state.doubleClick = p->raw.mouseClicks(b) >= 2;
	}
	const int x = mouseX(), y = mouseY();
	p->mouseMoved = x != p->lastMouseX || y != p->lastMouseY;
	p->lastMouseX = x;
	p->lastMouseY = y;
}

int Input::mouseX() const
{
	if (!p->bridge)
		return p->raw.mouseX();
	return InputPrivate::mapMouse(p->raw.mouseX(), p->bridge->scaleX.load(std::memory_order_relaxed),
	                              p->bridge->offsetX.load(std::memory_order_relaxed));
}

int Input::mouseY() const
{
	if (!p->bridge)
		return p->raw.mouseY();
	return InputPrivate::mapMouse(p->raw.mouseY(), p->bridge->scaleY.load(std::memory_order_relaxed),
	                              p->bridge->offsetY.load(std::memory_order_relaxed));
}

bool Input::mousePress(int button) const { return p->mouse[clampMouseButton(button)].held; }
bool Input::mouseDown(int button) const { return p->mouse[clampMouseButton(button)].down; }
bool Input::mouseUp(int button) const { return p->mouse[clampMouseButton(button)].up; }
bool Input::mouseDoubleClick(int button) const { return p->mouse[clampMouseButton(button)].doubleClick; }
bool Input::mouseMove() const { return p->mouseMoved; }
int Input::mouseScroll() const { return p->raw.mouseWheel(); }

void Input::setMouseCursor(SDL_Surface *surface, int hotX, int hotY)
{
	SDL_Cursor *cursor = surface ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
	if (!cursor)
	{
		// Keep the cursor the player already has.
		LogLine() << "Failed to create the mouse cursor:" << SDL_GetError();
		return;
	}
	SDL_Cursor *old = SDL_GetCursor();
	SDL_SetCursor(cursor);
	if (old && old != SDL_GetDefaultCursor())
		SDL_FreeCursor(old);
}

void Input::setMousePos(int x, int y)
{
	if (p->bridge && p->bridge->window)
		SDL_WarpMouseInWindow(p->bridge->window, x, y);
}

void Input::setMouseVisible(bool visible)
{
	if (EventPump *pump = p->eventPump())
		pump->requestCursorVisible(visible);
}

bool Input::mouseVisible() const
{
	EventPump *pump = p->eventPump();
	return pump ? pump->cursorVisible() : true;
}

void Input::mouseSysCursor()
{
	SDL_Cursor *old = SDL_GetCursor();
	SDL_Cursor *system = SDL_GetDefaultCursor();
	if (old == system)
		return;
	SDL_SetCursor(system);
	if (old)
		SDL_FreeCursor(old);
}
