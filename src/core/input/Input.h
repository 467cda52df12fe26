#pragma once
// The engine's one input object (owned by the engine state, used on the render thread only).
// Once per Input.update it turns the raw keyboard and joystick state into per-button pressed,
// triggered and repeated flags, the 4- and 8-direction values and per-key flags; Mouse.update
// does the same for the mouse buttons. Between two updates every query gives the same answer,
// whatever the raw state does meanwhile.
#include "core/input/BindingRecord.h"

#include <string>
#include <vector>

class RawInputState;
struct SDL_Surface;
struct ThreadBridge;

struct InputPrivate;

class Input
{
public:
	// Reads the API version set for the engine and takes the bindings the main thread posted at
	// start-up. Without a bridge (tools and tests) there is no key-binding mailbox, no window and
	// no event pump (no typed text, no cursor requests), and the pointer maps 1:1 to the screen.
	explicit Input(ThreadBridge *bridge, RawInputState &raw);
	explicit Input(ThreadBridge *bridge);
	~Input();
	Input(const Input &) = delete;
	Input &operator=(const Input &) = delete;

	// Latches the keyboard and joystick, advances every flag, takes a new binding list from the
	// mailbox; also a check point where a terminate request ends the script.
	void update();

	// Replaces the user bindings (keys, axes, hats, joystick buttons) with those of the list;
	// the fixed bindings stay. update() does this with every list the mailbox delivers.
	void rebuildBindings(const std::vector<BindingRecord> &records);

	// Button queries by code; codes without a slot read slot 0, which only bindings with such
	// codes drive.
	bool press(int code) const;
	bool trigger(int code) const;
	bool repeat(int code) const;

	// Raw key queries by scancode, clamped to the key range.
	bool pressKey(int scancode) const;
	bool triggerKey(int scancode) const;
	bool repeatKey(int scancode) const;

	int dir4() const;
	int dir8() const;

	// Scancodes seen by the last update, 0 when none.
	int recentPressed() const;
	int recentTriggered() const;
	int recentRepeated() const;

	std::string getKeyName(int scancode) const;

	// Scancodes of the user key bindings (not the fixed ones) of that button, in list order.
	void getKeysFromFlag(int code, std::vector<int> &out) const;
	// Replaces the user key bindings of that button, in memory only; the next list from the
	// settings window replaces them again.
	void setKeysFromFlag(int code, const std::vector<int> &scancodes);

	// Text input. The typed text and the composition are shared with the main thread: hold a
	// TextLock around text()/clearText() and the composition reads.
	class TextLock
	{
	public:
		explicit TextLock(Input &input);
		~TextLock();
		TextLock(const TextLock &) = delete;
		TextLock &operator=(const TextLock &) = delete;

	private:
		Input &input;
	};
	std::string text() const;
	void clearText();
	std::string getTextEditing() const;
	int getTextPos() const;
	int getTextLength() const;
	bool getTextInput() const;
	// Starts text input with the candidate rectangle (window coordinates), or stops it.
	void setTextInput(bool start, int x, int y, int width, int height);

	// Throw Exception (SDLError) when SDL fails.
	std::string clipboard() const;
	void setClipboard(const char *text);

	// Mouse. Positions are in game-screen pixels; buttons are clamped to 0..3 (0 is never held).
	void updateMouse();
	int mouseX() const;
	int mouseY() const;
	bool mousePress(int button) const;
	bool mouseDown(int button) const;
	bool mouseUp(int button) const;
	bool mouseDoubleClick(int button) const;
	bool mouseMove() const;
	int mouseScroll() const;
	// Makes a colour cursor from the surface; when SDL cannot make it the old cursor stays.
	void setMouseCursor(SDL_Surface *surface, int hotX, int hotY);
	void mouseSysCursor();
	// Window coordinates, not mapped like mouseX/mouseY.
	void setMousePos(int x, int y);
	// Applied by the main thread later; mouseVisible reports what it has applied.
	void setMouseVisible(bool visible);
	bool mouseVisible() const;

private:
	InputPrivate *p;
};
