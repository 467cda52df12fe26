#pragma once
// The one engine object of the render thread. Every part reaches it through `g_state`; it is only
// ever used on the render thread.
//
// createEngineState builds the parts it owns and points `parts` at them. A test that needs only a
// few parts may instead default-construct an EngineState and point `parts` at objects of its own;
// the accessors then reach those.
#include "render/gl/PooledTarget.h"
#include "render/gl/ScratchTextures.h"
#include "render/value/ValueTypes.h"

#include <SDL.h>
#include <memory>
#include <sigc++/signal.h>

struct ThreadBridge;
struct GameConfig;
class EventPump;
class FileSystem;
class Graphics;
class Input;
class Audio;
class GLStateCache;
class BuiltinShaders;
class TargetPool;
class FontCache;
class Font;
class Bitmap;
class Disposable;
class ScreenScene;
class ScriptData;
class Quad;
class SpriteBatch;
class QuadIndexBuffer;
struct EngineStatePrivate;

class EngineState
{
public:
	EngineState();
	~EngineState();
	EngineState(const EngineState &) = delete;
	EngineState &operator=(const EngineState &) = delete;

	// Emitted with false before each draw of the screen scene, with true before a viewport is
	// drawn into a bitmap; drawables rebuild what changed. A drawable's rebuild may leave an
	// off-screen framebuffer bound, so whoever emits binds its own target afterwards.
	sigc::signal<void(bool)> beforeDraw;

	// Where each part lives; null where none exists (audio when it is disabled).
	struct Parts
	{
		ScriptData *scriptData = nullptr;
		SDL_Window *window = nullptr;
		ScreenScene *screenScene = nullptr;
		FileSystem *fileSystem = nullptr;
		EventPump *eventPump = nullptr;
		ThreadBridge *threadBridge = nullptr;
		GameConfig *config = nullptr;
		Graphics *graphics = nullptr;
		Input *input = nullptr;
		Audio *audio = nullptr;
		GLStateCache *glState = nullptr;
		BuiltinShaders *shaders = nullptr;
		TargetPool *targetPool = nullptr;
		FontCache *fontCache = nullptr;
		Font *defaultFont = nullptr;
		Bitmap *placeholderBitmap = nullptr;
		Quad *globalQuad = nullptr;
	} parts;

	ScriptData *scriptData() { return parts.scriptData; }
	// Stored once by the scripting side when the interpreter has made its classes.
	void setScriptData(ScriptData *data) { parts.scriptData = data; }
	SDL_Window *window() { return parts.window; }
	ScreenScene &screenScene() { return *parts.screenScene; }
	FileSystem &fileSystem() { return *parts.fileSystem; }
	EventPump &eventPump() { return *parts.eventPump; }
	ThreadBridge &threadBridge() { return *parts.threadBridge; }
	GameConfig &config() { return *parts.config; }
	Graphics &graphics() { return *parts.graphics; }
	Input &input() { return *parts.input; }
	// Null when audio is disabled: every user tests it.
	Audio *audio() { return parts.audio; }
	GLStateCache &glState() { return *parts.glState; }
	BuiltinShaders &shaders() { return *parts.shaders; }
	TargetPool &targetPool() { return *parts.targetPool; }
	FontCache &fontCache() { return *parts.fontCache; }
	Font &defaultFont() { return *parts.defaultFont; }
	Bitmap &placeholderBitmap() { return *parts.placeholderBitmap; }
	Quad &globalQuad() { return *parts.globalQuad; }
	QuadIndexBuffer &quadIndexBuffer();

	// Grows the shared quad index buffer to at least `quads` quads.
	void ensureQuadIndices(int quads);

	// Lists a new object with Graphics' live objects, which a reset disposes; nothing without
	// Graphics.
	void registerDisposable(Disposable &object);

	// Next creation stamp: the last tie-break of the scene order.
	int nextCreationStamp() { return creationStamp++; }

	// The texture text surfaces are uploaded through. Each side grows to the smallest power of two
	// that holds the request, never shrinks, and never passes the driver's maximum texture size;
	// returns the size it has now, which the caller must not exceed.
	Vec2i ensureUploadTextureSize(int w, int h);
	// Binds the upload texture, giving it storage of the current size first when it grew.
	void bindUploadTexture();

	// The batch consecutive plain sprites are drawn through, made on first use.
	SpriteBatch &spriteBatch();

	// A temporary target for text and stretched blits, grown like the upload texture; its
	// contents are undefined. The caller uses at most its returned size.
	PooledTarget &scratchTarget(int w, int h);

	// One tilemap atlas target kept between maps: handed out when the size matches exactly,
	// otherwise a new target is made (its framebuffer left bound).
	PooledTarget acquireAtlasTarget(int w, int h);
	// Keeps `target` for the next acquire; the one kept before is deleted.
	void releaseAtlasTarget(PooledTarget target);

	// Check points of the frame and of input: a pending terminate request acknowledges it,
	// stops the target pool from keeping targets and throws ScriptInterrupt (Terminate), again
	// at every later check point (the request is never cleared). A pending reset request is
	// cleared and throws ScriptInterrupt (Reset).
	void pollTerminate();
	void pollReset();

private:
	friend void createEngineState(ThreadBridge &bridge);
	friend void destroyEngineState();

	int maxTextureSize() const;

	EngineStatePrivate *owned = nullptr;
	int creationStamp = 0;

	ScratchTextures scratchTextures;
	std::unique_ptr<SpriteBatch> batch;
};

// Builds the engine on the render thread (GL context current, entry points loaded) and
// publishes it as g_state. Throws Exception after releasing what it made; g_state then stays null.
void createEngineState(ThreadBridge &bridge);
// Tears the engine down in reverse order; g_state is null afterwards.
void destroyEngineState();

// The game archive's extension for the API version: ".zephad", ".zeph2a", ".zeph3a", else "".
const char *archiveExtension(int version);

// Process-wide values set once when the engine state is built.
extern EngineState *g_state;
extern int g_apiVersion;
