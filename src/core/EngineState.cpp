#include "core/EngineState.h"

#include "audio/Audio.h"
#include "core/GameConfig.h"
#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/RegularFile.h"
#include "core/base/ScriptInterrupt.h"
#include "core/input/Input.h"
#include "filesystem/FileSystem.h"
#include "render/bitmap/Bitmap.h"
#include "render/bitmap/Font.h"
#include "render/bitmap/FontCache.h"
#include "render/draw/Quad.h"
#include "render/frame/Graphics.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/QuadIndexBuffer.h"
#include "render/gl/TargetPool.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/BuiltinShaders.h"
#include "scene/SpriteBatch.h"

#include <AL/alc.h>
#include <SDL_rwops.h>
#include <algorithm>
#include <memory>
#include <string>

EngineState *g_state = nullptr;
int g_apiVersion = 0;

namespace
{

// The game's screen size before any script changes it.
Vec2i defaultScreenSize(int version) { return Vec2i{defaultWindowWidth(version), defaultWindowHeight(version)}; }

bool fileOpens(const std::string &path)
{
	SDL_RWops *ops = openRegularFileRW(path.c_str());
	if (!ops)
		return false;
	SDL_RWclose(ops);
	return true;
}

} // namespace

// The parts the engine owns, in the order they are built. Each is published in `parts` as soon as
// it exists, because the parts built after it reach it through g_state while they are built (the
// programs bind through the state cache, the screen's targets come from the pool). Destroyed in
// reverse order; a failure part-way destroys what was made.
struct EngineStatePrivate
{
	std::unique_ptr<FileSystem> fileSystem;
	std::unique_ptr<GLStateCache> glState;
	std::unique_ptr<BuiltinShaders> shaders;
	std::unique_ptr<TargetPool> targetPool;
	std::unique_ptr<Quad> globalQuad;
	std::unique_ptr<FontCache> fontCache;
	std::unique_ptr<Graphics> graphics;
	std::unique_ptr<Input> input;
	std::unique_ptr<Audio> audio; // null when audio is disabled
	std::unique_ptr<Font> defaultFont;
	// After the font: a bitmap points at the default font, so it goes first.
	std::unique_ptr<Bitmap> placeholderBitmap;

	EngineStatePrivate(EngineState &state, ThreadBridge &bridge)
	{
		EngineState::Parts &parts = state.parts;
		GameConfig &config = bridge.config;
		parts.window = bridge.window;
		parts.eventPump = bridge.eventPump;
		parts.threadBridge = &bridge;
		parts.config = &config;

		fileSystem = std::make_unique<FileSystem>();
		parts.fileSystem = fileSystem.get();

		// Everything that does GL work at construction comes after these four.
		glState = std::make_unique<GLStateCache>(defaultScreenSize(g_apiVersion));
		parts.glState = glState.get();
		shaders = std::make_unique<BuiltinShaders>();
		parts.shaders = shaders.get();
		targetPool = std::make_unique<TargetPool>(20000000, glState->maxTextureSize);
		parts.targetPool = targetPool.get();
		globalQuad = std::make_unique<Quad>();
		parts.globalQuad = globalQuad.get();
		state.bindUploadTexture();
		state.scratchTarget(128, 64);

		fontCache = std::make_unique<FontCache>(*fileSystem, config.fontFile);
		parts.fontCache = fontCache.get();

		graphics = std::make_unique<Graphics>(bridge);
		parts.graphics = graphics.get();
		parts.screenScene = &graphics->screen();

		input = std::make_unique<Input>(&bridge);
		parts.input = input.get();

		// Without a current OpenAL context (no device) the game runs silently.
		if (!config.disableAudio && alcGetCurrentContext())
		{
			audio = std::make_unique<Audio>(*fileSystem, &bridge.rendezvous);
			parts.audio = audio.get();
		}

		mountGameFiles(config);
	}

	void mountGameFiles(const GameConfig &config)
	{
		fileSystem->init(config.argv0.c_str(), true, config.nativeFilesystem);
		// A game without an archive runs from its loose files.
		const std::string archive = config.executableName + archiveExtension(g_apiVersion);
		// An archive that is there but is no regular file is handed on too, to be refused by name.
		if (fileOpens(archive) || fileKindOf(archive.c_str()) == FileKind::Other)
			fileSystem->addPath(archive.c_str());
		fileSystem->addPath(".");
		if (!config.resourcesPack.empty())
			fileSystem->addPath(config.resourcesPack.c_str());
		fileSystem->createPathCache();
		fileSystem->scanFonts(*fontCache);
	}
};

EngineState::EngineState() = default;

EngineState::~EngineState()
{
	// The engine's own GL names go first, while every part they were made beside still exists.
	scratchTextures.release();
	batch.reset();
	delete owned;
}

SpriteBatch &EngineState::spriteBatch()
{
	if (!batch)
		batch = std::make_unique<SpriteBatch>();
	return *batch;
}

void createEngineState(ThreadBridge &bridge)
{
	g_apiVersion = bridge.config.version;
	QuadIndexBuffer::createShared();
	EngineState *state = new EngineState();
	g_state = state;
	try
	{
		state->owned = new EngineStatePrivate(*state, bridge);
		EngineStatePrivate &p = *state->owned;
		Font::initDefaults(*p.fontCache);
		p.defaultFont = std::make_unique<Font>();
		state->parts.defaultFont = p.defaultFont.get();
		// Drawn where an object has no bitmap of its own.
		p.placeholderBitmap = std::make_unique<Bitmap>(16, 16);
		p.placeholderBitmap->fillRect(IntRect{0, 0, 16, 16}, Vec4{1, 1, 1, 1});
		// The engine's own bitmap is no script object: a reset must not dispose it.
		if (state->parts.graphics)
			state->graphics().unregisterDisposable(*p.placeholderBitmap);
		state->parts.placeholderBitmap = p.placeholderBitmap.get();
	}
	catch (...)
	{
		// Torn down like a whole engine; nothing is left pointing at it.
		destroyEngineState();
		throw;
	}
}

void destroyEngineState()
{
	EngineState *state = g_state;
	if (!state)
		return;
	// The parts' destructors may still reach their neighbours through g_state.
	delete state;
	g_state = nullptr;
	QuadIndexBuffer::destroyShared();
}

void EngineState::pollTerminate()
{
	ThreadBridge *bridge = parts.threadBridge;
	if (!bridge || !bridge->terminateRequest.load(std::memory_order_acquire))
		return;
	bridge->terminateAck.store(true, std::memory_order_release);
	if (parts.targetPool)
		parts.targetPool->disable();
	throw ScriptInterrupt{ScriptInterrupt::Terminate};
}

void EngineState::pollReset()
{
	ThreadBridge *bridge = parts.threadBridge;
	if (!bridge || !bridge->resetRequest.exchange(false, std::memory_order_acq_rel))
		return;
	throw ScriptInterrupt{ScriptInterrupt::Reset};
}

QuadIndexBuffer &EngineState::quadIndexBuffer() { return QuadIndexBuffer::shared(); }

void EngineState::ensureQuadIndices(int quads) { QuadIndexBuffer::shared().ensure(quads); }

void EngineState::registerDisposable(Disposable &object)
{
	if (parts.graphics)
		parts.graphics->registerDisposable(object);
}

int EngineState::maxTextureSize() const
{
	// Without a state cache (some tests) no limit is known; GL itself then refuses what it must.
	return parts.glState ? parts.glState->maxTextureSize : 1 << 30;
}

Vec2i EngineState::ensureUploadTextureSize(int w, int h)
{
	return scratchTextures.ensureUploadSize(w, h, maxTextureSize());
}

void EngineState::bindUploadTexture() { scratchTextures.bindUpload(); }

PooledTarget &EngineState::scratchTarget(int w, int h) { return scratchTextures.scratch(w, h, maxTextureSize()); }

PooledTarget EngineState::acquireAtlasTarget(int w, int h) { return scratchTextures.acquireAtlas(w, h); }

void EngineState::releaseAtlasTarget(PooledTarget target) { scratchTextures.releaseAtlas(target); }

const char *archiveExtension(int version)
{
	switch (version)
	{
	case 1: return ".zephad";
	case 2: return ".zeph2a";
	case 3: return ".zeph3a";
	default: return "";
	}
}
