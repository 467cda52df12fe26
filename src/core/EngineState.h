#pragma once
// The one engine object of the render thread. Every part reaches it through `g_state`; it is only
// ever used on the render thread. Members join as their subsystems land.
#include <sigc++/signal.h>

struct ThreadBridge;
struct GameConfig;
class GLStateCache;
class BuiltinShaders;
class FontCache;
class Font;

class EngineState
{
public:
	// Emitted with false before each draw of the screen scene, with true before a viewport is
	// drawn into a bitmap; drawables rebuild what changed.
	sigc::signal<void(bool)> beforeDraw;

	// Next creation stamp: the last tie-break of the scene order.
	int nextCreationStamp() { return creationStamp++; }

	// The GL state cache and the built-in programs. Whoever builds the engine (or a test that
	// draws without a whole engine) points these at the objects it made.
	GLStateCache &glState() { return *glStateCache; }
	BuiltinShaders &shaders() { return *builtinShaders; }
	GLStateCache *glStateCache = nullptr;
	BuiltinShaders *builtinShaders = nullptr;

	// The fonts found in the game's fonts folder with the faces opened so far, and the font every
	// new bitmap draws with until it gets its own; set up the same way.
	FontCache &fontCache() { return *fontCacheObject; }
	Font &defaultFont() { return *defaultFontObject; }
	FontCache *fontCacheObject = nullptr;
	Font *defaultFontObject = nullptr;

private:
	int creationStamp = 0;
};

// Process-wide values set once when the engine state is built.
extern EngineState *g_state;
extern int g_apiVersion;
