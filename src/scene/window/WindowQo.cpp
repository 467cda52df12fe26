#include "scene/window/WindowQo.h"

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
#include "render/value/Tone.h"
#include "scene/window/WindowParts.h"
#include "scene/window/WindowState.h"

#include <climits>

using namespace window_parts;

namespace
{
// The 128 x 128 skin.
constexpr IntRect BackLayer{1, 1, 62, 62};
constexpr IntRect BackPattern{0, 64, 64, 64};
constexpr IntRect TopLeft{64, 0, 16, 16}, TopRight{112, 0, 16, 16};
constexpr IntRect BottomLeft{64, 48, 16, 16}, BottomRight{112, 48, 16, 16};
constexpr IntRect LeftSide{64, 16, 16, 32}, RightSide{112, 16, 16, 32};
constexpr IntRect TopSide{80, 0, 32, 16}, BottomSide{80, 48, 32, 16};
constexpr IntRect LeftArrow{80, 24, 8, 16}, RightArrow{104, 24, 8, 16};
constexpr IntRect UpArrow{88, 16, 16, 8}, DownArrow{88, 40, 16, 8};
constexpr IntRect PauseFrames[4] = {{96, 64, 16, 16}, {112, 64, 16, 16}, {96, 80, 16, 16}, {112, 80, 16, 16}};
// The cursor's box in the skin: 4-pixel corners and edges around a 24-pixel centre.
constexpr IntRect CursorBox{64, 64, 32, 32};

// Down by 8 from 255 to 95 at step 20, then up again.
constexpr uint8_t CursorAlpha[40] = {255, 247, 239, 231, 223, 215, 207, 199, 191, 183, 175, 167, 159, 151,
                                     143, 135, 127, 119, 111, 103, 95,  103, 111, 119, 127, 135, 143, 151,
                                     159, 167, 175, 183, 191, 199, 207, 215, 223, 231, 239, 247};
// Each of the four pause frames lasts 16 steps, so a full cycle is 64: step 35 shows
// PauseFrames[2].
constexpr int PauseFrameSteps = 64;
int pauseFrameOf(int step) { return step / 16; }
// Where setActive puts the blink: an inactive cursor shows this step's alpha.
constexpr uint8_t InactiveBlink = 16;

IntRect intersection(const IntRect &a, const IntRect &b)
{
	const int64_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
	const int64_t right = std::min<int64_t>(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
	const int64_t bottom = std::min<int64_t>(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
	return IntRect{int(left), int(top), int(std::max<int64_t>(right - left, 0)),
	               int(std::max<int64_t>(bottom - top, 0))};
}

bool toned(const Tone &t)
{
	return int(t.red()) != 0 || int(t.green()) != 0 || int(t.blue()) != 0 || int(t.gray()) != 0;
}
} // namespace

struct WindowQoPrivate : WindowState
{
	const bool version3 = g_apiVersion >= 3;
	std::shared_ptr<Tone> tone = std::make_shared<Tone>();
	bool arrowsVisible = true;
	int setWidth = 0, setHeight = 0;
	int width = 0, height = 0;
	int padding = version3 ? 12 : 16;
	int paddingBottom = padding;
	Level openness;
	sigc::connection cursorRectConnection, toneConnection, beforeDrawConnection;

	// Holds the composed background and frame. It can be larger than the window, since a window
	// that shrinks keeps its texture.
	PooledTarget baseTexture;
	// The window exceeds the driver's texture size: drawn without its composed base.
	bool tooLarge = false;
	QuadBatch base;
	// Counts inside base, in drawing order: one layer quad, then patternQuads, then frameQuads.
	// bake uses them as offsets.
	int patternQuads = 0, frameQuads = 0;
	// Puts the composed texture on screen. It carries the window opacity and the openness squeeze,
	// so changing either needs no new bake.
	Quad baseQuad;
	bool baseVerticesDirty = false, baseTextureTooSmall = false, rebakeNeeded = false;

	QuadBatch controlsBatch;
	int controlsQuads = 0, pauseQuad = -1;
	IntRect contentsArea, contentsClip;
	QuadBatch cursor;
	bool controlsUploadNeeded = false, contentsAreaDirty = true, cursorDirty = true, cursorUploadNeeded = false;
	uint8_t cursorBlink = 0;
	SceneOffset sceneOffset;

	WindowQoPrivate(int x, int y, int w, int h)
	    : WindowState(x, y), setWidth(w), setHeight(h), width(std::max(w, 0)), height(std::max(h, 0))
	{
		backOpacity.set(version3 ? 192 : 255);
		controlsBatch.resize(5);
		cursorRectConnection = cursorRect->changed.connect([this] { cursorDirty = true; });
		toneConnection = tone->changed.connect([this] { rebakeNeeded = true; });
		windowskin.onPixelsChanged = [this] { rebakeNeeded = true; };
		beforeDrawConnection = g_state->beforeDraw.connect([this](bool) { prepare(); });
		updateBaseQuad();
		if (width > 0 && height > 0)
			sizeChanged();
	}

	~WindowQoPrivate()
	{
		// The Rect and the Tone are shared through their handles and can outlive the window; a
		// connection left in place would then call into a deleted object.
		beforeDrawConnection.disconnect();
		toneConnection.disconnect();
		cursorRectConnection.disconnect();
		releaseBaseTexture();
	}

	// Only raises flags, so it may run before the new size is stored, as it does in move.
	void sizeChanged() { baseVerticesDirty = baseTextureTooSmall = contentsAreaDirty = controlsDirty = true; }

	Vertex *quad(QuadBatch &batch, int index) { return batch.vertices.data() + size_t(index) * 4; }

	// Squeezes the picture towards the window's horizontal middle line. With height 100 and
	// openness at one half, all 100 texture rows land between y = 25 and y = 75; at 0 the quad has
	// no height.
	void updateBaseQuad()
	{
		const float o = openness.norm, h = float(height);
		baseQuad.setTexPosRect(RectF{0, 0, float(width), h}, RectF{0, (1 - o) * h * 0.5f, float(width), h * o});
	}

	// The base is only ever drawn through its texture, so a window too large for one gets no
	// base vertices either: their number grows with the area, without a bound.
	bool fitsTexture() const
	{
		const int most = g_state->glState().maxTextureSize;
		return width <= most && height <= most;
	}

	void rebuildBase()
	{
		const int w = width, h = height;
		if (w == 0 || h == 0 || !fitsTexture())
		{
			base.resize(0);
			patternQuads = frameQuads = 0;
			base.upload();
			return;
		}
		patternQuads = tileQuadCount(64, 64, w - 4, h - 4);
		frameQuads = 4 + (h - 32 > 0 ? 2 * tileCount(32, h - 32) : 0) + (w - 32 > 0 ? 2 * tileCount(32, w - 32) : 0);
		base.resize(1 + patternQuads + frameQuads);
		const IntRect inner{2, 2, std::max(w - 4, 0), std::max(h - 4, 0)};
		int n = setQuad(quad(base, 0), BackLayer, inner);
		n += buildTileArea(BackPattern, inner, quad(base, n));
		n += setQuad(quad(base, n), TopLeft, IntRect{0, 0, 16, 16});
		n += setQuad(quad(base, n), TopRight, IntRect{w - 16, 0, 16, 16});
		n += setQuad(quad(base, n), BottomLeft, IntRect{0, h - 16, 16, 16});
		n += setQuad(quad(base, n), BottomRight, IntRect{w - 16, h - 16, 16, 16});
		if (h - 32 > 0)
		{
			n += buildTileColumn(LeftSide, h - 32, 0, 16, quad(base, n));
			n += buildTileColumn(RightSide, h - 32, w - 16, 16, quad(base, n));
		}
		if (w - 32 > 0)
		{
			n += buildTileRow(TopSide, w - 32, 16, 0, quad(base, n));
			n += buildTileRow(BottomSide, w - 32, 16, h - 16, quad(base, n));
		}
		for (Vertex &v : base.vertices)
			v.color = Vec4{1, 1, 1, 1};
		base.upload();
	}

	void releaseBaseTexture()
	{
		if (!baseTexture.exists())
			return;
		// The texture goes back to a shared pool, so its filter is set back to nearest first;
		// ensureBaseTexture had made it linear.
		gl.BindTexture(GL_TEXTURE_2D, baseTexture.texture);
		setTextureFilter(GL_NEAREST);
		g_state->targetPool().release(baseTexture);
		// With the handle cleared, a second call returns at once and draw sees that there is no
		// base.
		baseTexture = PooledTarget{};
	}

	// True when a new texture was made (it then needs a bake).
	bool ensureBaseTexture()
	{
		tooLarge = !fitsTexture();
		// An empty window keeps no texture, so nothing of its old size can show.
		if (width == 0 || height == 0 || tooLarge)
		{
			releaseBaseTexture();
			return false;
		}
		if (baseTexture.exists() && baseTexture.width >= width && baseTexture.height >= height)
			return false;
		releaseBaseTexture();
		baseTexture = g_state->targetPool().request(width, height);
		gl.BindTexture(GL_TEXTURE_2D, baseTexture.texture);
		// Smooth for the openness squeeze.
		setTextureFilter(GL_LINEAR);
		return true;
	}

	// Composes layer, pattern and frame into baseTexture. Without a usable skin or a texture it
	// does nothing, and prepare still clears the flag; setWindowskin or a newly made texture asks
	// for the next bake.
	void bake()
	{
		if (!windowskin.usable() || !baseTexture.exists())
			return;
		GLStateCache &glState = g_state->glState();
		BuiltinShaders &shaders = g_state->shaders();
		gl.BindFramebuffer(GL_FRAMEBUFFER, baseTexture.framebuffer);
		// glClear obeys the scissor test, so the test goes off first; otherwise parts of an
		// earlier bake could survive outside the box.
		glState.scissorTest.saveAndSet(false);
		glState.clearColor.saveAndSet(Vec4{0, 0, 0, 0});
		gl.Clear(GL_COLOR_BUFFER_BIT);
		glState.clearColor.restore();
		glState.viewport.saveAndSet(IntRect{0, 0, baseTexture.width, baseTexture.height});
		glState.blend.saveAndSet(false);

		// Only back opacity below 255 or a visible tone needs the plane shader; otherwise the
		// simple one draws everything.
		const bool effects = backOpacity.value < 255 || toned(*tone);
		ShaderBase *shader = &shaders.simple;
		if (effects)
		{
			PlaneShader &plane = shaders.plane;
			plane.bind();
			plane.setColor(Vec4{0, 0, 0, 0});
			plane.setFlash(Vec4{0, 0, 0, 0});
			plane.setTone(tone->norm());
			plane.setOpacity(backOpacity.norm);
			shader = &plane;
		}
		else
			shader->bind();
		// Uniforms belong to one shader program, so this has to run again after the switch to the
		// simple shader for the frame.
		auto useShader = [&](ShaderBase &s) {
			s.refreshProjection();
			s.setTranslation(Vec2i{0, 0});
			windowskin->bindTexture(s);
			setTextureFilter(GL_LINEAR);
		};
		useShader(*shader);
		// The layer's toned colour and alpha are written as they are; the pattern then tints the
		// colour only; the frame goes over both untoned.
		base.draw(0, 1);
		glState.blend.set(true);
		glState.blendMode.saveAndSet(ColorOnly);
		base.draw(1, patternQuads);
		glState.blendMode.set(Normal);
		// The frame must not pick up the back opacity or the tone, which the plane shader would
		// apply. Without effects the simple shader is still bound and set up.
		if (effects)
		{
			shaders.simple.bind();
			useShader(shaders.simple);
		}
		base.draw(1 + patternQuads, frameQuads);
		// The linear filter was set on the skin's own texture, so it is put back here for whatever
		// draws with that bitmap next.
		setTextureFilter(GL_NEAREST);
		glState.blendMode.restore();
		glState.blend.restore();
		glState.viewport.restore();
		glState.scissorTest.restore();
	}

	// A 100 x 80 window with padding 12 on all sides gets the area 12, 12, 76, 56. Padding larger
	// than the window gives a size of 0. With negative padding the area reaches past the window,
	// and the intersection cuts contentsClip back to it.
	void updateContentsArea()
	{
		contentsArea = IntRect{padding, padding, std::max(0, saturatingAdd(width, -2 * int64_t(padding))),
		                       std::max(0, saturatingAdd(int64_t(height) - padding, -int64_t(paddingBottom)))};
		contentsClip = intersection(contentsArea, IntRect{0, 0, width, height});
	}

	// Collects the arrows and the pause sign from the front of the batch. It reads contentsArea,
	// which must be up to date by then.
	void rebuildControls()
	{
		const int w = width, h = height;
		int n = 0;
		if (contents.usable() && arrowsVisible)
		{
			const int64_t cw = contents->width(), ch = contents->height();
			if (ox > 0)
				n += setQuad(quad(controlsBatch, n), LeftArrow, IntRect{4, (h - 16) / 2, 8, 16});
			if (oy > 0)
				n += setQuad(quad(controlsBatch, n), UpArrow, IntRect{(w - 16) / 2, 4, 16, 8});
			// An arrow shows while contents remain beyond that edge: with an area 76 wide and
			// contents of 200, ox = 100 leaves 100 and shows it, ox = 124 leaves exactly 76 and
			// hides it. cw is 64-bit, so an extreme negative ox cannot overflow the subtraction.
			if (contentsArea.width < cw - ox)
				n += setQuad(quad(controlsBatch, n), RightArrow, IntRect{w - 12, (h - 16) / 2, 8, 16});
			if (contentsArea.height < ch - oy)
				n += setQuad(quad(controlsBatch, n), DownArrow, IntRect{(w - 16) / 2, h - 12, 16, 8});
		}
		pauseQuad = -1;
		if (pause)
		{
			pauseQuad = n;
			// Written with the first frame and, below, full alpha; prepare calls animatePause
			// straight after, which puts back the current frame and fade.
			n += setQuad(quad(controlsBatch, n), PauseFrames[0], IntRect{(w - 16) / 2, h - 16, 16, 16});
		}
		for (int i = 0; i < n * 4; ++i)
			controlsBatch.vertices[size_t(i)].color = Vec4{1, 1, 1, 1};
		controlsQuads = n;
		controlsUploadNeeded = true;
	}

	// Rewrites only the texture corners and colour of the pause quad. After setPause(true) there
	// is no such quad until the next prepare, hence the early return.
	void animatePause()
	{
		if (pauseQuad < 0)
			return;
		Vertex *v = quad(controlsBatch, pauseQuad);
		setTexRect(v, PauseFrames[pauseFrameOf(pauseFrame)]);
		for (int i = 0; i < 4; ++i)
			v[i].color = Vec4{1, 1, 1, PauseFadeIn[pauseFadeIn] / 255.f};
		controlsUploadNeeded = true;
	}

	// Corners of up to 4 pixels, cut to half the side on small cursors; edges and centre only
	// where there is room between them.
	void rebuildCursor()
	{
		const IntRect &r = cursorRect->toIntRect();
		const int cw = r.width, ch = r.height;
		cursor.resize(0);
		if (cw <= 0 || ch <= 0)
		{
			cursorUploadNeeded = true;
			return;
		}
		const int bx = std::min(4, cw / 2 + cw % 2), by = std::min(4, ch / 2 + ch % 2);
		const int sx = CursorBox.x, sy = CursorBox.y, se = CursorBox.x + CursorBox.width,
		          sb = CursorBox.y + CursorBox.height;
		struct Piece
		{
			IntRect tex, pos;
		};
		Piece pieces[9];
		int n = 0;
		pieces[n++] = {{sx, sy, bx, by}, {0, 0, bx, by}};
		pieces[n++] = {{se - bx, sy, bx, by}, {cw - bx, 0, bx, by}};
		pieces[n++] = {{sx, sb - by, bx, by}, {0, ch - by, bx, by}};
		pieces[n++] = {{se - bx, sb - by, bx, by}, {cw - bx, ch - by, bx, by}};
		if (ch > 8)
		{
			pieces[n++] = {{sx, sy + 4, bx, 24}, {0, 4, bx, ch - 8}};
			pieces[n++] = {{se - bx, sy + 4, bx, 24}, {cw - bx, 4, bx, ch - 8}};
		}
		if (cw > 8)
		{
			pieces[n++] = {{sx + 4, sy, 24, by}, {4, 0, cw - 8, by}};
			pieces[n++] = {{sx + 4, sb - by, 24, by}, {4, ch - by, cw - 8, by}};
		}
		if (cw > 8 && ch > 8)
			pieces[n++] = {{sx + 4, sy + 4, 24, 24}, {4, 4, cw - 8, ch - 8}};
		cursor.resize(n);
		for (int i = 0; i < n; ++i)
			setQuad(quad(cursor, i), pieces[i].tex, pieces[i].pos);
		applyCursorAlpha();
	}

	// Changes colours only, so update can blink the cursor without rebuilding its pieces. With no
	// cursor quads the loop does nothing.
	void applyCursorAlpha()
	{
		for (Vertex &v : cursor.vertices)
			v.color = Vec4{1, 1, 1, CursorAlpha[cursorBlink] / 255.f};
		cursorUploadNeeded = true;
	}

	// Brings everything up to date before drawing. The order matters: vertices and texture come
	// before the bake that uses them, the contents area before the arrows that compare against it,
	// and each rebuild before its upload. Later steps rely on flags raised by earlier ones.
	void prepare()
	{
		if (baseVerticesDirty)
		{
			rebuildBase();
			baseVerticesDirty = false;
			rebakeNeeded = true;
		}
		if (baseTextureTooSmall)
		{
			if (ensureBaseTexture())
				rebakeNeeded = true;
			baseTextureTooSmall = false;
		}
		if (rebakeNeeded)
		{
			bake();
			rebakeNeeded = false;
		}
		if (contentsAreaDirty)
		{
			updateContentsArea();
			contentsAreaDirty = false;
			controlsDirty = true;
		}
		if (controlsDirty)
		{
			rebuildControls();
			animatePause();
			controlsDirty = false;
		}
		if (controlsUploadNeeded)
		{
			controlsBatch.upload();
			controlsUploadNeeded = false;
		}
		if (cursorDirty)
		{
			rebuildCursor();
			cursorDirty = false;
		}
		if (cursorUploadNeeded)
		{
			cursor.upload();
			cursorUploadNeeded = false;
		}
	}

	// Draws base, then arrows and pause sign, then cursor, then contents, so the contents lie on
	// top. It builds nothing; a window prepare has not yet given a texture is skipped.
	void draw()
	{
		if (width == 0 || height == 0 || (!baseTexture.exists() && !tooLarge))
			return;
		// This window issues its quads directly, so batched drawing from earlier elements has to
		// go out first to stay beneath it.
		DrawBatch::flushPending();
		const Vec2i o{saturatingAdd(x, sceneOffset.x), saturatingAdd(y, sceneOffset.y)};
		SimpleAlphaShader &shader = g_state->shaders().simpleAlpha;
		shader.bind();
		shader.refreshProjection();
		if (windowskin.usable())
		{
			shader.setTranslation(o);
			if (baseTexture.exists())
			{
				// Takes the texture's real size, which may exceed the window's; using the window
				// size would scale the picture wrongly.
				shader.setTexSizeInv(Vec2i{baseTexture.width, baseTexture.height});
				gl.BindTexture(GL_TEXTURE_2D, baseTexture.texture);
				baseQuad.draw();
			}
			// Controls, cursor and contents are laid out for the full height, so they appear only
			// once the window is completely open.
			if (openness.value == 255 && controlsQuads > 0)
			{
				windowskin->bindTexture(shader);
				setTextureFilter(GL_LINEAR);
				controlsBatch.draw(0, controlsQuads);
				setTextureFilter(GL_NEAREST);
			}
		}
		if (openness.value < 255)
			return;
		const bool drawCursor = cursor.quadCount > 0 && windowskin.usable();
		if (!drawCursor && !contents.usable())
			return;
		const IntRect clip{saturatingAdd(o.x, contentsClip.x), saturatingAdd(o.y, contentsClip.y), contentsClip.width,
		                   contentsClip.height};
		// At version 3 the cursor is held to the contents clip from the start; before that it may
		// reach into the padding and is bounded by the window alone.
		beginClip(version3 ? clip : IntRect{o.x, o.y, width, height});
		if (drawCursor)
		{
			const IntRect &c = cursorRect->toIntRect();
			// From version 3 on, the cursor scrolls with the contents; earlier it stays put when
			// ox or oy change. The sum is 64-bit and clamped only at the end.
			const int64_t cx = int64_t(o.x) + padding + c.x - (version3 ? ox : 0);
			const int64_t cy = int64_t(o.y) + padding + c.y - (version3 ? oy : 0);
			shader.setTranslation(Vec2i{saturatingAdd(cx, 0), saturatingAdd(cy, 0)});
			windowskin->bindTexture(shader);
			setTextureFilter(GL_LINEAR);
			cursor.draw();
			setTextureFilter(GL_NEAREST);
		}
		if (contents.usable())
		{
			// Narrowed only now, after the cursor has been drawn with the wider clip.
			if (!version3)
				narrowClip(clip);
			shader.setTranslation(Vec2i{saturatingAdd(int64_t(o.x) + padding, -int64_t(ox)),
			                            saturatingAdd(int64_t(o.y) + padding, -int64_t(oy))});
			contents->bindTexture(shader);
			contentsQuad.draw();
		}
		endClip();
	}
};

WindowQo::WindowQo(int x, int y, int width, int height)
    : WindowBase(nullptr, g_apiVersion >= 3 ? 100 : 0, g_apiVersion >= 3 ? INT_MAX : 0)
{
	state = p = new WindowQoPrivate(x, y, width, height);
	if (Scene *s = scene())
		sceneAreaChanged(s->area());
}

WindowQo::WindowQo(Viewport *viewport)
    : WindowBase(viewport, g_apiVersion >= 3 ? 100 : 0, g_apiVersion >= 3 ? INT_MAX : 0)
{
	state = p = new WindowQoPrivate(0, 0, 0, 0);
	if (Scene *s = scene())
		sceneAreaChanged(s->area());
}

// A virtual call made from a base class destructor no longer reaches this class, so disposal has
// to happen here.
WindowQo::~WindowQo() { dispose(); }

void WindowQo::disposeNative()
{
	removeFromScene();
	delete p;
	p = nullptr;
	state = nullptr;
}

void WindowQo::setWindowskin(Bitmap *bitmap)
{
	checkDisposed();
	if (p->windowskin.set(bitmap))
		p->rebakeNeeded = true;
}

Tone &WindowQo::tone() const
{
	checkDisposed();
	return *p->tone;
}

const std::shared_ptr<Tone> &WindowQo::toneHandle() const
{
	checkDisposed();
	return p->tone;
}

void WindowQo::setTone(const Tone &value)
{
	checkDisposed();
	p->tone->assign(value);
}

void WindowQo::setActive(bool value)
{
	checkDisposed();
	if (!store(p->active, value))
		return;
	// Both directions start from this step: an inactive cursor rests at alpha 127, and one made
	// active goes on from there with the next update.
	p->cursorBlink = InactiveBlink;
	p->applyCursorAlpha();
}

bool WindowQo::arrowsVisible() const
{
	checkDisposed();
	return p->arrowsVisible;
}

void WindowQo::setArrowsVisible(bool value)
{
	checkDisposed();
	if (store(p->arrowsVisible, value))
		p->controlsDirty = true;
}

int WindowQo::width() const
{
	checkDisposed();
	// Returns the value as it was set: after setWidth(-5) this gives -5, though the window is laid
	// out with width 0.
	return p->setWidth;
}

int WindowQo::height() const
{
	checkDisposed();
	return p->setHeight;
}

void WindowQo::setWidth(int value)
{
	checkDisposed();
	if (!store(p->setWidth, value))
		return;
	p->width = std::max(value, 0);
	p->sizeChanged();
	// prepare does not touch this quad, so a new size must be applied to it here.
	p->updateBaseQuad();
}

void WindowQo::setHeight(int value)
{
	checkDisposed();
	if (!store(p->setHeight, value))
		return;
	p->height = std::max(value, 0);
	p->sizeChanged();
	p->updateBaseQuad();
}

void WindowQo::move(int x, int y, int width, int height)
{
	checkDisposed();
	p->setWidth = width;
	p->setHeight = height;
	const int w = std::max(width, 0), h = std::max(height, 0);
	// Compares the clamped sizes, so going from -5 to -9, or only changing the position, rebuilds
	// nothing.
	if (w != p->width || h != p->height)
		p->sizeChanged();
	p->x = x;
	p->y = y;
	p->width = w;
	p->height = h;
	p->updateBaseQuad();
}

int WindowQo::padding() const
{
	checkDisposed();
	return p->padding;
}

int WindowQo::paddingBottom() const
{
	checkDisposed();
	return p->paddingBottom;
}

void WindowQo::setPadding(int value)
{
	checkDisposed();
	if (!store(p->padding, value))
		return;
	// Also resets the bottom padding, so a different bottom value must be set after this call.
	// Setting the padding it already has leaves the bottom one alone.
	p->paddingBottom = value;
	p->contentsAreaDirty = true;
}

void WindowQo::setPaddingBottom(int value)
{
	checkDisposed();
	if (store(p->paddingBottom, value))
		p->contentsAreaDirty = true;
}

int WindowQo::openness() const
{
	checkDisposed();
	return p->openness.value;
}

void WindowQo::setOpacity(int value)
{
	checkDisposed();
	// Fades background and frame as one picture; arrows, pause sign, cursor and contents keep
	// their own alpha.
	if (p->opacity.set(value))
		p->baseQuad.setColor(Vec4{1, 1, 1, p->opacity.norm});
}

void WindowQo::setBackOpacity(int value)
{
	checkDisposed();
	// Back opacity is baked into the texture, unlike the window opacity, so it costs a new bake.
	if (p->backOpacity.set(value))
		p->rebakeNeeded = true;
}

void WindowQo::setOpenness(int value)
{
	checkDisposed();
	if (p->openness.set(value))
		p->updateBaseQuad();
}

bool WindowQo::isOpen() const
{
	checkDisposed();
	return p->openness.value == 255;
}

bool WindowQo::isClosed() const
{
	checkDisposed();
	return p->openness.value == 0;
}

void WindowQo::update()
{
	checkDisposed();
	// What a counter that did not move shows is already in the vertices: no upload for it.
	if (p->active)
	{
		p->cursorBlink = uint8_t((p->cursorBlink + 1) % 40);
		p->applyCursorAlpha();
	}
	if (p->pause)
	{
		// Stops at 8, the last entry of PauseFadeIn, so the sign is fully opaque after eight
		// updates and stays so.
		if (p->pauseFadeIn < 8)
			++p->pauseFadeIn;
		p->pauseFrame = uint8_t((p->pauseFrame + 1) % PauseFrameSteps);
		p->animatePause();
	}
}

int WindowQo::baseQuadCount() const
{
	checkDisposed();
	return int(p->base.quadCount);
}

int WindowQo::cursorQuadCount() const
{
	checkDisposed();
	return int(p->cursor.quadCount);
}

int WindowQo::controlsQuadCount() const
{
	checkDisposed();
	return p->controlsQuads;
}

Vec2i WindowQo::baseTextureSize() const
{
	checkDisposed();
	return Vec2i{p->baseTexture.width, p->baseTexture.height};
}

void WindowQo::draw()
{
	if (p)
		p->draw();
}

void WindowQo::sceneAreaChanged(const SceneArea &area)
{
	if (p)
		p->sceneOffset = sceneOffsetOf(area.rect, area.origin);
}
