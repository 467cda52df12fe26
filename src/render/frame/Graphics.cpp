#include "render/frame/Graphics.h"

#include "core/EngineState.h"
#include "core/EventPump.h"
#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "core/base/ScriptInterrupt.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/Blit.h"
#include "render/draw/Quad.h"
#include "render/frame/FadeSteps.h"
#include "render/frame/FrameFences.h"
#include "render/frame/FrameLimiter.h"
#include "render/frame/NativeWindow.h"
#include "render/frame/ScreenPlacement.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/PooledTarget.h"
#include "render/gl/TargetPool.h"
#include "render/screen/FramePhases.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/shader/CustomShader.h"

#include <unistd.h>

namespace
{

Vec2i defaultScreenSize() { return g_apiVersion == 1 ? Vec2i{640, 480} : Vec2i{544, 416}; }
int defaultFrameRate() { return g_apiVersion == 1 ? 40 : 60; }

// Undoes a saveAndSet when the scope ends, also when a terminate or reset request unwinds it.
template <typename Property> struct RestoreOnExit
{
	Property &property;
	~RestoreOnExit() { property.restore(); }
};

struct EndBlitOnExit
{
	~EndBlitOnExit() { endBlit(); }
};

} // namespace

struct Graphics::Private
{
	Vec2i screenSize;
	ScreenPlacement placement;
	Vec2i windowSize;
	ScreenScene screen;
	ThreadBridge &bridge;
	SDL_GLContext glContext;
	int frameRate;
	int frameCount = 0;
	int brightness = 255;
	FrameLimiter limiter;
	bool frozen = false;
	PooledTarget frozenTarget;
	Quad transitionQuad;
	DisposableList liveObjects;
	bool backgroundExec = true;
	EventPump *messageBoxPump = nullptr;
	// The process that owns the render thread and its GL context. A child forked from a script
	// has neither: every frame there would wait for ever on a driver that is not running.
	const pid_t ownerProcess = getpid();
	FrameFences fences;
	bool windowDrawingAllowed = true;
	// The last frame went straight into the window: the front buffer holds an older image.
	bool lastFrameInWindow = false;

	Private(ThreadBridge &bridge)
	    : screenSize(defaultScreenSize()), windowSize{bridge.config.windowWidth, bridge.config.windowHeight},
	      screen(screenSize.x, screenSize.y), bridge(bridge), glContext(SDL_GL_GetCurrentContext()),
	      frameRate(defaultFrameRate()), limiter(frameRate)
	{
		placement = ScreenPlacement{screenSize, {0, 0}};
		if (windowSize.x <= 0 || windowSize.y <= 0)
			windowSize = screenSize;
		updatePlacement();
		frozenTarget = PooledTarget::create(screenSize.x, screenSize.y);
		setQuadRect(transitionQuad, screenSize);
		limiter.requestReset();
	}

	~Private()
	{
		frozenTarget.destroy();
		// `liveObjects` detaches the objects still listed; they belong to their script wrappers.
	}

	static void setQuadRect(Quad &quad, Vec2i size)
	{
		RectF r{0, 0, float(size.x), float(size.y)};
		quad.setTexPosRect(r, r);
	}

	EventPump &pump() { return *bridge.eventPump; }
	GameConfig &config() { return bridge.config; }

	// Where the image goes in the window, and what mouse input needs to map window pixels back.
	void updatePlacement()
	{
		placement = ScreenPlacement::compute(screenSize, windowSize, config().fixedAspectRatio);
		if (placement.size.x > 0 && placement.size.y > 0)
		{
			bridge.scaleX = float(screenSize.x) / float(placement.size.x);
			bridge.scaleY = float(screenSize.y) / float(placement.size.y);
		}
		bridge.offsetX = placement.offset.x;
		bridge.offsetY = placement.offset.y;
	}

	void checkWindowSize()
	{
		WindowSize size;
		if (!bridge.windowSizeBox.poll(size))
			return;
		windowSize = Vec2i{size.width, size.height};
		g_state->glState().viewport.refresh();
		updatePlacement();
		pump().requestScreenRect(SDL_Rect{placement.offset.x, placement.offset.y, placement.size.x, placement.size.y});
	}

	void pausePoint()
	{
		if (!bridge.rendezvous.pauseRequestedNow())
			return;
		// Parked without a context: the main thread may need it meanwhile.
		SDL_GL_MakeCurrent(bridge.window, nullptr);
		bridge.rendezvous.parkRenderThread();
		SDL_GL_MakeCurrent(bridge.window, glContext);
		limiter.requestReset();
	}

	void requireOwnProcess()
	{
		if (getpid() != ownerProcess)
			throw Exception(Exception::ZEPHError, "Graphics cannot be used in a forked process.");
	}

	void checkRequests()
	{
		g_state->pollTerminate();
		g_state->pollReset();
	}

	// The blit into the window, flipped upright and scaled to the placement. Blit destination
	// and source are bound by the caller.
	void present()
	{
		IntRect src{0, 0, screenSize.x, screenSize.y};
		IntRect dst{placement.offset.x, placement.offset.y + placement.size.y, placement.size.x, -placement.size.y};
		blitArea(src, dst, config().smoothScale);
	}

	void presentTarget(const PooledTarget &target)
	{
		bindBlitScreen(windowSize);
		bindBlitSource(target);
		EndBlitOnExit end;
		// The bars around a letterboxed image.
		gl.Clear(GL_COLOR_BUFFER_BIT);
		present();
	}

	void finishFrame()
	{
		if (!backgroundExec)
			while (!pump().focused() && !bridge.terminateRequest)
				SDL_Delay(10);
		FramePhases::Scope timed(FramePhases::Present);
		limiter.delay();
		swapWindow();
		++frameCount;
		pump().updateFpsCounter();
		if (FramePhases *phases = FramePhases::active())
			phases->countFrame();
	}

	void swapWindow()
	{
		SDL_GL_SwapWindow(bridge.window);
		fences.frameQueued();
	}

	// The window's framebuffer can take the frame itself when it is exactly the screen (no
	// scaling, no bars) and nothing in the frame reads the image back; the clip control turns
	// the image upside up. Otherwise the frame goes through the front buffer and one blit.
	bool canDrawIntoWindow()
	{
		if (!windowDrawingAllowed || !gl.ClipControl || CustomShader::liveCount() > 0)
			return false;
		if (windowSize.x != screenSize.x || windowSize.y != screenSize.y)
			return false;
		int w = 0, h = 0;
		SDL_GL_GetDrawableSize(bridge.window, &w, &h);
		if (w != screenSize.x || h != screenSize.y)
			return false;
		return !screen.readsImageBack();
	}

	// The live scene into the window, by either path; the window is swapped by finishFrame.
	void drawFrame()
	{
		FramePhases::Scope timed(FramePhases::Walk);
		lastFrameInWindow = canDrawIntoWindow();
		if (lastFrameInWindow)
		{
			screen.drawIntoWindow();
			return;
		}
		screen.drawElements();
		FramePhases::Scope present(FramePhases::Present);
		presentTarget(screen.buffers().front());
	}

	// The live scene into the front buffer, copied into `target`.
	void renderInto(const PooledTarget &target)
	{
		screen.drawElements();
		lastFrameInWindow = false;
		bindBlitTarget(target);
		bindBlitSource(screen.buffers().front());
		EndBlitOnExit end;
		blitAreaAt(IntRect{0, 0, screenSize.x, screenSize.y}, Vec2i{0, 0});
	}

	bool setBrightness(int value)
	{
		value = value < 0 ? 0 : value > 255 ? 255 : value;
		if (value == brightness)
			return screen.brightnessOn();
		brightness = value;
		screen.setBrightnessAlpha(1.0f - float(value) / 255.0f);
		return screen.brightnessOn();
	}

	// One frame of a fade: the frozen image while frozen (the overlay does not show on it), else a
	// whole update.
	void fadeFrame(Graphics &g)
	{
		if (!frozen)
		{
			g.update();
			return;
		}
		// A long fade over a frozen screen still ends when the player closes the window.
		checkRequests();
		pausePoint();
		checkWindowSize();
		presentTarget(frozenTarget);
		finishFrame();
	}

	void runTransition(int frames, GLuint map, int vague)
	{
		setBrightness(255);
		screen.drawElements();
		lastFrameInWindow = false;

		BuiltinShaders &shaders = g_state->shaders();
		SceneTransitionShader *shader;
		if (map)
		{
			TransShader &trans = shaders.trans;
			trans.bind();
			trans.refreshProjection();
			trans.setFrozenScene(frozenTarget.texture);
			trans.setCurrentScene(screen.buffers().front().texture);
			trans.setTransMap(map);
			trans.setVague(transitionVague(vague));
			shader = &trans;
		}
		else
		{
			SimpleTransShader &simple = shaders.simpleTrans;
			simple.bind();
			simple.refreshProjection();
			simple.setFrozenScene(frozenTarget.texture);
			simple.setCurrentScene(screen.buffers().front().texture);
			shader = &simple;
		}
		shader->setTexSizeInv(screenSize);

		GLStateCache &glState = g_state->glState();
		glState.blend.saveAndSet(false);
		RestoreOnExit<GLBlend> restoreBlend{glState.blend};

		for (int i = 0; i < frames; ++i)
		{
			// Either request leaves the screen frozen; the guard restores blending first. The
			// reset request stays set here: the script host's reset clears it.
			if (bridge.terminateRequest)
				g_state->pollTerminate();
			if (bridge.resetRequest)
				throw ScriptInterrupt{ScriptInterrupt::Reset};
			pausePoint();

			shader->bind();
			shader->setProg(transitionProgress(i, frames));
			const PooledTarget &back = screen.buffers().back();
			gl.BindFramebuffer(GL_FRAMEBUFFER, back.framebuffer);
			glState.viewport.set(IntRect{0, 0, screenSize.x, screenSize.y});
			gl.Clear(GL_COLOR_BUFFER_BIT);
			transitionQuad.draw();

			checkWindowSize();
			gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
			presentTarget(back);
			finishFrame();
		}
		frozen = false;
	}
};

Graphics::Graphics(ThreadBridge &bridge) : p(std::make_unique<Private>(bridge))
{
	if (bridge.config.vsync)
	{
		if (SDL_GL_SetSwapInterval(1) == 0)
		{
			if (bridge.refreshRate > 0)
			{
				p->frameRate = bridge.refreshRate;
				p->limiter.setRate(p->frameRate);
			}
			p->limiter.disabled = true;
		}
		else
			// Without a swap interval nothing else would pace the frames.
			LogLine() << marked("vsync is not available:") << SDL_GetError();
	}
	FramePhases::startFromEnvironment();
	// Message boxes keep the last frame on screen through this.
	p->messageBoxPump = bridge.eventPump;
	if (p->messageBoxPump)
		p->messageBoxPump->presentUntil = [this](const std::atomic<bool> &done, bool checkReset) {
			presentUntil(done, checkReset);
		};
}

Graphics::~Graphics()
{
	// Only the pump remembered here: the bridge itself may be gone when the engine is torn down.
	if (p->messageBoxPump)
		p->messageBoxPump->presentUntil = nullptr;
	FramePhases::stop();
}

ScreenScene &Graphics::screen() { return p->screen; }

void Graphics::update()
{
	p->requireOwnProcess();
	p->pump().emitPendingSignals();
	p->checkRequests();
	p->pausePoint();
	if (p->frozen)
		return;

	if (p->limiter.shouldSkipFrame(p->config().frameSkip))
	{
		p->limiter.delay();
		++p->frameCount;
		p->pump().updateFpsCounter();
		return;
	}

	p->checkWindowSize();
	p->drawFrame();
	p->finishFrame();
}

void Graphics::freeze()
{
	p->requireOwnProcess();
	if (p->frozen)
		return;
	p->frozen = true;
	p->checkRequests();
	p->checkWindowSize();
	p->renderInto(p->frozenTarget);
}

void Graphics::transition(int frames, Bitmap *transitionMap, int vague)
{
	p->requireOwnProcess();
	p->pausePoint();
	if (!p->frozen)
		return;
	if (transitionMap)
		transitionMap->checkDisposed();
	p->runTransition(frames, transitionMap ? transitionMap->target().texture : 0, vague);
}

void Graphics::transitionFromFile(int frames, const char *fileName, int vague)
{
	p->requireOwnProcess();
	p->pausePoint();
	if (!p->frozen)
		return;
	// Loaded before anything changes; freed at the end, also when a request interrupts.
	std::unique_ptr<Bitmap> image;
	if (fileName && *fileName)
		image = std::make_unique<Bitmap>(fileName);
	p->runTransition(frames, image ? image->target().texture : 0, vague);
}

void Graphics::fadeout(int frames)
{
	p->requireOwnProcess();
	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	const int start = p->brightness;
	for (int k = frames - 1; k >= 0; --k)
	{
		p->setBrightness(fadeOutLevel(start, frames, k));
		p->fadeFrame(*this);
	}
}

void Graphics::fadein(int frames)
{
	p->requireOwnProcess();
	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	const int start = p->brightness;
	for (int i = 1; i <= frames; ++i)
	{
		p->setBrightness(fadeInLevel(start, frames, i));
		p->fadeFrame(*this);
	}
}

void Graphics::wait(int frames)
{
	p->requireOwnProcess();
	for (int i = 0; i < frames; ++i)
	{
		p->checkRequests();
		p->drawFrame();
		p->finishFrame();
	}
}

void Graphics::frameReset() { p->limiter.requestReset(); }

void Graphics::delay(int ms)
{
	if (ms > 0)
		SDL_Delay(Uint32(ms));
}

Bitmap *Graphics::snapToBitmap()
{
	auto bitmap = std::make_unique<Bitmap>(p->screenSize.x, p->screenSize.y);
	p->renderInto(bitmap->target());
	// Drawn behind the bitmap's back: it hears of it like of any other change.
	bitmap->markDrawn();
	return bitmap.release();
}

void Graphics::resizeScreen(int width, int height)
{
	const int maxSize = g_state->glState().maxTextureSize;
	// A size the driver cannot hold would leave the screen without storage.
	if (width < 1 || height < 1 || width > maxSize || height > maxSize)
		throw Exception(Exception::ArgumentError, "Screen size %dx%d is outside 1..%d", width, height, maxSize);
	if (width == p->screenSize.x && height == p->screenSize.y)
		return;
	p->screenSize = Vec2i{width, height};
	g_state->glState().scissorBox.set(IntRect{0, 0, width, height});
	p->screen.resize(width, height);
	p->frozenTarget.allocate(width, height);
	Private::setQuadRect(p->transitionQuad, p->screenSize);
	p->updatePlacement();
	p->pump().requestWindowSize(width, height);
}

void Graphics::resizeWindow(int width, int height) { p->pump().requestWindowSize(width, height); }

void Graphics::reset()
{
	p->liveObjects.disposeAll();
	p->limiter.requestReset();
	p->frozen = false;
	p->screen.clearBuffers();
	setFrameRate(defaultFrameRate());
	p->setBrightness(255);
}

void Graphics::presentUntil(const std::atomic<bool> &done, bool checkReset)
{
	if (done)
		return;
	// The image shown meanwhile is the front buffer's: a frame that went straight into the
	// window is drawn there again.
	if (p->lastFrameInWindow)
	{
		p->screen.drawElements();
		p->lastFrameInWindow = false;
	}
	bindBlitScreen(p->windowSize);
	bindBlitSource(p->screen.buffers().front());
	EndBlitOnExit end;
	while (!done)
	{
		g_state->pollTerminate();
		if (checkReset)
			g_state->pollReset();
		gl.Clear(GL_COLOR_BUFFER_BIT);
		p->present();
		p->swapWindow();
		p->limiter.delay();
		p->pump().updateFpsCounter();
	}
}

void Graphics::playMovie(const char *file, int width, int height, const char *title, bool skippable)
{
	// Like the message box, the movie is a check point: a game that plays movies in a loop would
	// otherwise never reach another one once the game is asked to end.
	g_state->pollTerminate();
	std::string shownTitle = title ? title : p->bridge.title();
	p->pump().requestMovie(file, width, height, shownTitle, skippable);
	while (!p->pump().movieDone() && !p->bridge.terminateRequest)
		SDL_Delay(50);
	g_state->pollTerminate();
}

void Graphics::addShader(const char *name, const char *vertexCode, const char *fragmentCode, const CustomBlend &blend)
{
	g_state->shaders().addCustomShader(name, CustomShaderDesc{vertexCode, fragmentCode, blend});
}

void Graphics::removeShader(const char *name) { g_state->shaders().removeCustomShader(name); }

void Graphics::registerDisposable(Disposable &object) { p->liveObjects.add(object); }
void Graphics::unregisterDisposable(Disposable &object) { p->liveObjects.remove(object); }
size_t Graphics::liveObjectCount() const { return p->liveObjects.size(); }

int Graphics::frameRate() const { return p->frameRate; }

void Graphics::setFrameRate(int rate)
{
	if (rate <= 0)
		return;
	p->frameRate = rate;
	// Kept current under vsync too, so turning vsync off paces at the game's rate.
	p->limiter.setRate(rate);
}

int Graphics::frameCount() const { return p->frameCount; }
void Graphics::setFrameCount(int count) { p->frameCount = count; }
int Graphics::brightness() const { return p->brightness; }
bool Graphics::setBrightness(int value) { return p->setBrightness(value); }
int Graphics::width() const { return p->screenSize.x; }
int Graphics::height() const { return p->screenSize.y; }
bool Graphics::backgroundExec() const { return p->backgroundExec; }
void Graphics::setBackgroundExec(bool on) { p->backgroundExec = on; }
bool Graphics::fpsLimiterDisabled() const { return p->limiter.disabled; }
void Graphics::setFpsLimiterDisabled(bool on) { p->limiter.disabled = on; }
bool Graphics::smoothScale() const { return p->config().smoothScale; }
void Graphics::setSmoothScale(bool on) { p->config().smoothScale = on; }
bool Graphics::frameSkip() const { return p->config().frameSkip; }
void Graphics::setFrameSkip(bool on) { p->config().frameSkip = on; }
bool Graphics::fixedRatio() const { return p->config().fixedAspectRatio; }

void Graphics::setFixedRatio(bool on)
{
	p->config().fixedAspectRatio = on;
	p->updatePlacement();
}

bool Graphics::vsync() const { return p->config().vsync; }

void Graphics::setVsync(bool on)
{
	p->config().vsync = on;
	if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
	{
		// The driver will not wait for the display: keep pacing ourselves.
		LogLine() << marked("vsync is not available:") << SDL_GetError();
		p->limiter.disabled = false;
		return;
	}
	p->limiter.disabled = on;
	p->limiter.requestReset();
}

bool Graphics::fullscreen() const { return p->bridge.eventPump->fullscreen(); }
void Graphics::setFullscreen(bool on) { p->pump().requestFullscreen(on); }
int Graphics::averageFps() const { return p->bridge.shownFps; }

std::string Graphics::windowTitle() const
{
	const char *t = SDL_GetWindowTitle(p->bridge.window);
	return t ? t : "";
}

void Graphics::setWindowTitle(const char *title)
{
	p->bridge.setTitle(title);
	SDL_SetWindowTitle(p->bridge.window, title);
}

SDL_Point Graphics::windowPosition() const
{
	SDL_Point pt{0, 0};
	SDL_GetWindowPosition(p->bridge.window, &pt.x, &pt.y);
	return pt;
}

void Graphics::setWindowPosition(int x, int y) { p->pump().requestWindowPosition(x, y); }

SDL_Point Graphics::windowSize() const
{
	SDL_Point pt{0, 0};
	SDL_GetWindowSize(p->bridge.window, &pt.x, &pt.y);
	return pt;
}

void Graphics::setWindowIcon(Bitmap &icon)
{
	icon.checkDisposed();
	SDL_SetWindowIcon(p->bridge.window, icon.pixelSurface());
}

uint64_t Graphics::windowHandle() const { return nativeWindowHandle(p->bridge.window); }

void Graphics::displayInfo(int &width, int &height, int &refreshRate) const
{
	SDL_DisplayMode mode{};
	SDL_GetDisplayMode(0, 0, &mode);
	width = mode.w;
	height = mode.h;
	refreshRate = mode.refresh_rate;
}

uint32_t Graphics::ticks() { return SDL_GetTicks(); }

bool Graphics::isFrozen() const { return p->frozen; }

void Graphics::allowWindowDrawing(bool allowed) { p->windowDrawingAllowed = allowed; }
bool Graphics::lastFrameInWindow() const { return p->lastFrameInWindow; }
