#include "scene/window/Window.h"

#include "core/EngineState.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/DrawBatch.h"
#include "render/draw/Quad.h"
#include "render/draw/QuadBatch.h"
#include "render/draw/QuadTiling.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/TargetPool.h"
#include "render/screen/Scene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/value/Rect.h"
#include "scene/window/WindowParts.h"
#include "scene/window/WindowState.h"

using namespace window_parts;

namespace
{
// The 192 x 128 skin.
constexpr IntRect Background{0, 0, 128, 128};
constexpr IntRect CursorSource{128, 64, 32, 32};
constexpr IntRect PauseFrames[4] = {{160, 64, 16, 16}, {176, 64, 16, 16}, {160, 80, 16, 16}, {176, 80, 16, 16}};
constexpr IntRect LeftSide{128, 16, 16, 32}, RightSide{176, 16, 16, 32};
constexpr IntRect TopSide{144, 0, 32, 16}, BottomSide{144, 48, 32, 16};
constexpr IntRect TopLeft{128, 0, 16, 16}, TopRight{176, 0, 16, 16};
constexpr IntRect BottomLeft{128, 48, 16, 16}, BottomRight{176, 48, 16, 16};
constexpr IntRect LeftArrow{144, 24, 8, 16}, RightArrow{168, 24, 8, 16};
constexpr IntRect UpArrow{152, 16, 16, 8}, DownArrow{152, 40, 16, 8};

// Down by 8 from 255 to 127, then up again.
constexpr uint8_t CursorAlpha[32] = {255, 247, 239, 231, 223, 215, 207, 199, 191, 183, 175, 167, 159, 151, 143, 135,
                                     127, 135, 143, 151, 159, 167, 175, 183, 191, 199, 207, 215, 223, 231, 239, 247};
constexpr int PauseFrameSteps = 32;
// Each of the four frames lasts eight updates: steps 0..7 show frame 0, steps 24..31 frame 3.
int pauseFrameOf(int step) { return step / 8; }

// Nine cursor quads, four arrows and one pause sign. rebuildControls() writes without a bounds
// check, so a new kind of control has to be counted here.
constexpr int ControlsCapacity = 9 + 4 + 1;

} // namespace

// Draws cursor, arrows, pause sign and contents two z steps above the window.
class WindowControls : public ViewportElement
{
public:
	WindowControls(Viewport *viewport, WindowPrivate &owner);
	void checkDisposed() const override;
	void draw() override;

private:
	WindowPrivate &p;
};

struct WindowPrivate : WindowState
{
	Window &window;
	bool stretch = true;
	sigc::connection cursorRectConnection;
	SceneOffset sceneOffset;
	IntRect sceneRect;
	int width = 0, height = 0;

	bool baseVerticesDirty = true, baseAlphaDirty = true, bakeNeeded = true;
	QuadBatch base;
	IntRect tiled; // the part of the window that `base` covers
	int backgroundQuads = 0;
	PooledTarget bakeTarget;
	// Decided anew by prepare() for each frame with a non-empty window; drawBase() follows it.
	bool baked = false;
	Quad bakeQuad;

	WindowControls controls;
	QuadBatch controlsBatch;
	int controlsQuads = 0;
	int cursorQuad = -1, pauseQuad = -1;
	uint8_t cursorBlink = 0;

	sigc::connection beforeDrawConnection;

	WindowPrivate(Window &window, Viewport *viewport) : window(window), controls(viewport, *this)
	{
		controlsBatch.resize(ControlsCapacity);
		watchCursorRect();
		windowskin.onPixelsChanged = [this] { bakeNeeded = true; };
		beforeDrawConnection = g_state->beforeDraw.connect([this](bool) { prepare(); });
	}

	~WindowPrivate()
	{
		beforeDrawConnection.disconnect();
		// A holder of cursorRectHandle() can keep the Rect alive longer than this object, so its
		// signal must not call back here.
		cursorRectConnection.disconnect();
		if (bakeTarget.exists())
			g_state->targetPool().release(bakeTarget);
	}

	void watchCursorRect()
	{
		cursorRectConnection.disconnect();
		cursorRectConnection = cursorRect->changed.connect([this] { controlsDirty = true; });
	}

	// Below full opacity the base goes through a texture of power-of-two sides; a window whose
	// texture would exceed what the driver takes is drawn directly instead.
	bool bakeFits() const
	{
		const int64_t most = g_state->glState().maxTextureSize;
		return powerOfTwoAtLeast(width) <= most && powerOfTwoAtLeast(height) <= most;
	}

	// Four vertices make a quad. The pointer is valid until the batch is resized.
	Vertex *quad(QuadBatch &batch, int index) { return batch.vertices.data() + size_t(index) * 4; }

	// A window larger than a texture can be is larger than any target it is drawn into: its tiles
	// are laid only where it meets the scene within that size (in window coordinates), so their
	// number stays bounded whatever size a script sets. Any other window is tiled whole.
	IntRect tiledArea() const
	{
		const int most = g_state->glState().maxTextureSize;
		const IntRect whole{0, 0, width, height};
		if (width <= most && height <= most)
			return whole;
		const Vec2i o = origin();
		const int64_t left = std::max<int64_t>(sceneRect.x, 0) - o.x, top = std::max<int64_t>(sceneRect.y, 0) - o.y;
		const int64_t right = std::min<int64_t>(int64_t(sceneRect.x) + sceneRect.width, most) - o.x;
		const int64_t bottom = std::min<int64_t>(int64_t(sceneRect.y) + sceneRect.height, most) - o.y;
		const int64_t x0 = std::clamp<int64_t>(left, 0, width), y0 = std::clamp<int64_t>(top, 0, height);
		const int64_t x1 = std::clamp<int64_t>(right, x0, width), y1 = std::clamp<int64_t>(bottom, y0, height);
		return IntRect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
	}

	void rebuildBase()
	{
		const int w = width, h = height;
		tiled = tiledArea();
		const int tx0 = tiled.x, tx1 = tiled.x + tiled.width, ty0 = tiled.y, ty1 = tiled.y + tiled.height;
		const TileSpan backColumns = tilesWithin(128, 2, w - 4, tx0, tx1),
		               backRows = tilesWithin(128, 2, h - 4, ty0, ty1);
		const TileSpan across = tilesWithin(32, 8, w - 16, tx0, tx1), down = tilesWithin(32, 8, h - 16, ty0, ty1);
		backgroundQuads = stretch ? 1 : tileQuadCount(128, 128, backColumns.length, backRows.length);
		base.resize(backgroundQuads + 2 * tileCount(32, across.length) + 2 * tileCount(32, down.length) + 4);
		int n = 0;
		if (stretch)
			n += setQuad(quad(base, 0), Background, IntRect{2, 2, std::max(w - 4, 0), std::max(h - 4, 0)});
		else
			n += buildTileArea(Background,
			                   IntRect{backColumns.start, backRows.start, backColumns.length, backRows.length},
			                   quad(base, 0));
		n += buildTileRow(TopSide, across.length, across.start, 0, quad(base, n));
		n += buildTileRow(BottomSide, across.length, across.start, h - 16, quad(base, n));
		n += buildTileColumn(LeftSide, down.length, 0, down.start, quad(base, n));
		n += buildTileColumn(RightSide, down.length, w - 16, down.start, quad(base, n));
		n += setQuad(quad(base, n), TopLeft, IntRect{0, 0, 16, 16});
		n += setQuad(quad(base, n), TopRight, IntRect{w - 16, 0, 16, 16});
		n += setQuad(quad(base, n), BottomLeft, IntRect{0, h - 16, 16, 16});
		n += setQuad(quad(base, n), BottomRight, IntRect{w - 16, h - 16, 16, 16});
		for (Vertex &v : base.vertices)
			v.color = Vec4{1, 1, 1, 1};
		const RectF whole{0, 0, float(w), float(h)};
		bakeQuad.setTexPosRect(whole, whole);
		baseAlphaDirty = bakeNeeded = true;
	}

	void applyBaseAlpha()
	{
		// Drawn directly below full opacity, each part takes the window's opacity itself.
		const float direct = opacity.value < 255 && !bakeFits() ? opacity.norm : 1.f;
		// The background quads come first in the batch and take the back opacity as well. With
		// both levels at one half and no bake, the background gets a quarter and the frame a half.
		setAlpha(quad(base, 0), backgroundQuads, backOpacity.norm * direct);
		setAlpha(quad(base, backgroundQuads), base.quadCount - backgroundQuads, direct);
		// For a baked window the opacity sits on the quad that draws the texture, so it applies
		// once to the finished picture.
		bakeQuad.setColor(Vec4{1, 1, 1, opacity.norm});
		bakeNeeded = true;
	}

	void prepare()
	{
		if (width <= 0 || height <= 0)
			return;
		if (tiledArea() != tiled)
			baseVerticesDirty = true;
		const bool upload = baseVerticesDirty || baseAlphaDirty;
		if (baseVerticesDirty)
		{
			rebuildBase();
			baseVerticesDirty = false;
		}
		if (baseAlphaDirty)
		{
			applyBaseAlpha();
			baseAlphaDirty = false;
		}
		if (upload)
			base.upload();
		baked = opacity.value < 255 && bakeFits();
		if (!baked)
			return;
		growBakeTarget();
		if (bakeNeeded && bake())
			bakeNeeded = false;
	}

	void growBakeTarget()
	{
		// Each side grows but never shrinks. A 300 x 200 window with a 256 x 256 target gets 512 x
		// 256.
		const int w = std::max(bakeTarget.width, width > bakeTarget.width ? int(powerOfTwoAtLeast(width)) : 0);
		const int h = std::max(bakeTarget.height, height > bakeTarget.height ? int(powerOfTwoAtLeast(height)) : 0);
		if (w == bakeTarget.width && h == bakeTarget.height)
			return;
		TargetPool &pool = g_state->targetPool();
		if (bakeTarget.exists())
			pool.release(bakeTarget);
		bakeTarget = pool.request(w, h);
		// The new texture does not hold this window's picture yet.
		bakeNeeded = true;
	}

	// False when there is nothing to bake from yet.
	bool bake()
	{
		// With no usable skin the placeholder is baked instead; drawBase() draws nothing in that
		// case anyway.
		Bitmap *skin = windowskin.usable() ? windowskin.get() : g_state->parts.placeholderBitmap;
		if (!skin)
			return false;
		GLStateCache &glState = g_state->glState();
		gl.BindFramebuffer(GL_FRAMEBUFFER, bakeTarget.framebuffer);
		glState.viewport.saveAndSet(IntRect{0, 0, bakeTarget.width, bakeTarget.height});
		glState.clearColor.saveAndSet(Vec4{0, 0, 0, 0});
		// A scissor rectangle left on would limit the clear as well, and old pixels could remain
		// in the target.
		glState.scissorTest.saveAndSet(false);
		SimpleAlphaShader &shader = g_state->shaders().simpleAlpha;
		shader.bind();
		// The target's own projection: the cached one is the screen's.
		shader.refreshProjection();
		shader.setTranslation(Vec2i{0, 0});
		// Cleared to transparent, so that the parts of the larger texture outside the window stay
		// empty.
		gl.Clear(GL_COLOR_BUFFER_BIT);
		skin->bindTexture(shader);
		setTextureFilter(GL_LINEAR);
		// The background's alpha is written as it is; the frame is blended over it.
		glState.blend.saveAndSet(false);
		base.draw(0, backgroundQuads);
		glState.blend.restore();
		glState.blendMode.saveAndSet(Normal);
		base.draw(backgroundQuads, base.quadCount - backgroundQuads);
		glState.blendMode.restore();
		// Put back because the filter belongs to the texture object and would stay linear for
		// later users of the skin.
		setTextureFilter(GL_NEAREST);
		glState.scissorTest.restore();
		glState.clearColor.restore();
		glState.viewport.restore();
		return true;
	}

	// Saturating, since script coordinates near the int limits would otherwise overflow.
	Vec2i origin() const { return Vec2i{saturatingAdd(x, sceneOffset.x), saturatingAdd(y, sceneOffset.y)}; }

	void drawBase()
	{
		if (!windowskin.usable() || width <= 0 || height <= 0)
			return;
		// Quads still waiting in the shared batch belong beneath the window, so they have to be
		// drawn first.
		DrawBatch::flushPending();
		SimpleAlphaShader &shader = g_state->shaders().simpleAlpha;
		shader.bind();
		shader.refreshProjection();
		shader.setTranslation(origin());
		if (baked && bakeTarget.exists())
		{
			// Texture coordinates are given in texels, so the shader needs the size of the target,
			// not of the window: a 300-pixel window covers 300 of 512 texels.
			shader.setTexSizeInv(Vec2i{bakeTarget.width, bakeTarget.height});
			gl.BindTexture(GL_TEXTURE_2D, bakeTarget.texture);
			bakeQuad.draw();
			return;
		}
		windowskin->bindTexture(shader);
		setTextureFilter(GL_LINEAR);
		base.draw();
		setTextureFilter(GL_NEAREST);
	}

	void rebuildControls()
	{
		const int w = width, h = height;
		// Where a piece of `size` is centred along a side; sides may be negative or near the
		// end of the int range.
		auto centred = [](int side, int size) { return int((int64_t(side) - size) / 2); };
		int n = 0;
		cursorQuad = pauseQuad = -1;
		const IntRect &c = cursorRect->toIntRect();
		const IntRect cursorPos{saturatingAdd(c.x, 16), saturatingAdd(c.y, 16), c.width, c.height};
		if (int written = setNineSlice(CursorSource, cursorPos, quad(controlsBatch, 0)))
		{
			cursorQuad = 0;
			n += written;
		}
		if (contents.usable())
		{
			const int64_t cw = contents->width(), ch = contents->height();
			if (ox > 0)
				n += setQuad(quad(controlsBatch, n), LeftArrow, IntRect{4, centred(h, 16), 8, 16});
			if (oy > 0)
				n += setQuad(quad(controlsBatch, n), UpArrow, IntRect{centred(w, 16), 4, 16, 8});
			if (int64_t(w) - 32 < cw - ox)
				n += setQuad(quad(controlsBatch, n), RightArrow, IntRect{saturatingAdd(w, -12), centred(h, 16), 8, 16});
			if (int64_t(h) - 32 < ch - oy)
				n += setQuad(quad(controlsBatch, n), DownArrow, IntRect{centred(w, 16), saturatingAdd(h, -12), 16, 8});
		}
		if (pause)
		{
			pauseQuad = n;
			n += setQuad(quad(controlsBatch, n), PauseFrames[pauseFrameOf(pauseFrame)],
			             IntRect{centred(w, 16), saturatingAdd(h, -16), 16, 16});
		}
		for (int i = 0; i < n * 4; ++i)
			controlsBatch.vertices[size_t(i)].color = Vec4{1, 1, 1, 1};
		controlsQuads = n;
		controlsBatch.upload();
	}

	void animate()
	{
		bool wrote = false;
		// An inactive window keeps the cursor at the alpha it last had.
		if (active && cursorQuad >= 0)
		{
			setAlpha(quad(controlsBatch, cursorQuad), 9, CursorAlpha[cursorBlink] / 255.f);
			wrote = true;
		}
		if (pause && pauseQuad >= 0)
		{
			Vertex *v = quad(controlsBatch, pauseQuad);
			setAlpha(v, 1, PauseFadeIn[pauseFadeIn] / 255.f);
			setTexRect(v, PauseFrames[pauseFrameOf(pauseFrame)]);
			wrote = true;
		}
		// The upload is skipped when neither the cursor nor the pause sign was touched.
		if (wrote)
			controlsBatch.upload();
	}

	void drawControls()
	{
		if ((!windowskin.usable() && !contents.usable()) || (width == 0 && height == 0))
			return;
		DrawBatch::flushPending();
		if (controlsDirty)
		{
			rebuildControls();
			animate();
			controlsDirty = false;
		}
		const Vec2i o = origin();
		beginClip(IntRect{o.x, o.y, width, height});
		SimpleAlphaShader &shader = g_state->shaders().simpleAlpha;
		shader.bind();
		shader.refreshProjection();
		if (windowskin.usable() && controlsQuads > 0)
		{
			shader.setTranslation(o);
			windowskin->bindTexture(shader);
			setTextureFilter(GL_LINEAR);
			controlsBatch.draw(0, controlsQuads);
			setTextureFilter(GL_NEAREST);
		}
		if (contents.usable())
		{
			narrowClip(IntRect{saturatingAdd(o.x, 16), saturatingAdd(o.y, 16), saturatingAdd(width, -32),
			                   saturatingAdd(height, -32)});
			shader.setTranslation(Vec2i{saturatingAdd(int64_t(o.x) - ox, 16), saturatingAdd(int64_t(o.y) - oy, 16)});
			contents->bindTexture(shader);
			contentsQuad.draw();
		}
		endClip();
	}
};

// Starts at z 2, the same distance above the window that zChanged() keeps later.
WindowControls::WindowControls(Viewport *viewport, WindowPrivate &owner) : ViewportElement(viewport, 2), p(owner) {}

void WindowControls::checkDisposed() const { p.window.checkDisposed(); }

void WindowControls::draw() { p.drawControls(); }

// -- Window ----------------------------------------------------------------------------------------

Window::Window(Viewport *viewport) : WindowBase(viewport)
{
	state = p = new WindowPrivate(*this, viewport);
	if (Scene *s = scene())
		sceneAreaChanged(s->area());
}

// Called here because the base destructor could no longer reach this class's disposeNative().
Window::~Window() { dispose(); }

void Window::disposeNative()
{
	p->controls.removeFromScene();
	removeFromScene();
	delete p;
	p = nullptr;
	state = nullptr;
}

void Window::setWindowskin(Bitmap *bitmap)
{
	checkDisposed();
	if (p->windowskin.set(bitmap))
		p->bakeNeeded = true;
}

bool Window::stretch() const
{
	checkDisposed();
	return p->stretch;
}

void Window::setStretch(bool value)
{
	checkDisposed();
	if (store(p->stretch, value))
		p->baseVerticesDirty = true;
}

void Window::setActive(bool value)
{
	checkDisposed();
	// Index 0 is alpha 255, so the cursor begins its next blink fully visible.
	if (store(p->active, value))
		p->cursorBlink = 0;
}

int Window::width() const
{
	checkDisposed();
	return p->width;
}

int Window::height() const
{
	checkDisposed();
	return p->height;
}

void Window::setWidth(int value)
{
	checkDisposed();
	// The frame is laid out from the size, and so are the arrows and the pause sign.
	if (store(p->width, value))
		p->baseVerticesDirty = p->controlsDirty = true;
}

void Window::setHeight(int value)
{
	checkDisposed();
	if (store(p->height, value))
		p->baseVerticesDirty = p->controlsDirty = true;
}

void Window::setOpacity(int value)
{
	checkDisposed();
	if (p->opacity.set(value))
		p->baseAlphaDirty = true;
}

void Window::setBackOpacity(int value)
{
	checkDisposed();
	if (p->backOpacity.set(value))
		p->baseAlphaDirty = true;
}

void Window::update()
{
	checkDisposed();
	// While a rebuild is pending the quad indices may be out of date; drawControls() then animates
	// right after rebuilding.
	if (!p->controlsDirty)
		p->animate();
	p->cursorBlink = uint8_t((p->cursorBlink + 1) % 32);
	// Stops at 8, so the PauseFadeIn table must have at least nine entries.
	if (p->pauseFadeIn < 8)
		++p->pauseFadeIn;
	p->pauseFrame = uint8_t((p->pauseFrame + 1) % PauseFrameSteps);
}

int Window::baseQuadCount() const
{
	checkDisposed();
	return int(p->base.quadCount);
}

int Window::controlsQuadCount() const
{
	checkDisposed();
	return p->controlsQuads;
}

Vec2i Window::bakeSize() const
{
	checkDisposed();
	// (0, 0) means that the base is drawn directly.
	return p->baked ? Vec2i{p->bakeTarget.width, p->bakeTarget.height} : Vec2i{0, 0};
}

void Window::draw()
{
	// The base class may call these hooks while p is not set, during construction or after
	// disposal.
	if (p)
		p->drawBase();
}

void Window::sceneAreaChanged(const SceneArea &area)
{
	if (p)
	{
		p->sceneOffset = sceneOffsetOf(area.rect, area.origin);
		p->sceneRect = area.rect;
	}
}

// Saturating, so a window near the highest z does not wrap its controls to the bottom.
void Window::zChanged() { p->controls.setZ(saturatingAdd(zValue, 2)); }

void Window::visibleChanged() { p->controls.setVisible(visibleValue); }

void Window::viewportChanged()
{
	// The controls are a separate element, so they have to be moved to the new scene explicitly.
	if (Scene *s = scene())
		p->controls.moveToScene(*s);
}
