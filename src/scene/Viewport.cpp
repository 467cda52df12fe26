#include "scene/Viewport.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "core/base/SaturatingInt.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/Blit.h"
#include "render/draw/Quad.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/DoubleTarget.h"
#include "render/screen/EffectPasses.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/shader/CustomShader.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"

#include <algorithm>

namespace
{
// A negative width or height clips everything away, like a zero one.
IntRect clipBox(const IntRect &r) { return IntRect{r.x, r.y, std::max(r.width, 0), std::max(r.height, 0)}; }

bool hasArea(const IntRect &r) { return r.width > 0 && r.height > 0; }

bool intersects(const IntRect &a, const IntRect &b)
{
	return spansOverlap(a.x, a.width, b.x, b.width) && spansOverlap(a.y, a.height, b.y, b.height);
}
} // namespace

struct ViewportPrivate
{
	Viewport *viewport;
	std::shared_ptr<Rect> rect;
	// The rectangle is shared through its handle and may outlive this struct, so the destructor
	// must cut the connection; otherwise a later change would call into freed memory.
	sigc::connection rectConnection;
	std::shared_ptr<Color> color = std::make_shared<Color>();
	std::shared_ptr<Tone> tone = std::make_shared<Tone>();
	IntRect screenRect;
	// Cached result of updateOnScreen; it must be refreshed whenever the rectangle or the screen's
	// area changes.
	bool onScreen = false;
	// The pair a snapshot draws into, made on the first snapshot and again only when the size
	// changed: drawing on screen never needs it.
	std::unique_ptr<DoubleTarget> buffers;
	std::unique_ptr<Quad> quad;
	// The rectangle's real position while a snapshot is drawn, zero at other times; targetOrigin
	// hands it out.
	Vec2i snapshotOrigin;

	ViewportPrivate(Viewport *viewport, const IntRect &r) : viewport(viewport), rect(std::make_shared<Rect>(r))
	{
		rectConnection = rect->changed.connect([this] { onRectChanged(); });
	}

	~ViewportPrivate() { rectConnection.disconnect(); }

	void onRectChanged()
	{
		// Stored before the broadcast, so that elements reacting to it find the new rectangle.
		viewport->sceneArea.rect = rect->toIntRect();
		viewport->broadcastGeometry();
		updateOnScreen();
	}

	void updateOnScreen() { onScreen = hasArea(rect->toIntRect()) && intersects(screenRect, rect->toIntRect()); }

	bool needsEffect(bool flashing) const
	{
		if (!hasArea(rect->toIntRect()) || !onScreen)
			return false;
		return color->alpha() != 0 || int(tone->red()) != 0 || int(tone->green()) != 0 || int(tone->blue()) != 0 ||
		       int(tone->gray()) != 0 || flashing;
	}

	// The snapshot pair of the rectangle's size; throws for a size no texture can have.
	DoubleTarget &snapshotBuffers(int w, int h)
	{
		// A limit of zero or less skips the upper check; the test for empty sizes still applies.
		const int maxSize = g_state->glState().maxTextureSize;
		if (w <= 0 || h <= 0 || (maxSize > 0 && (w > maxSize || h > maxSize)))
			throw Exception(Exception::ZEPHError, "viewport: cannot draw a %dx%d snapshot", w, h);
		if (!buffers)
			buffers = std::make_unique<DoubleTarget>(w, h);
		else if (buffers->width() != w || buffers->height() != h)
			buffers->resize(w, h);
		if (!quad)
			quad = std::make_unique<Quad>();
		// Positions and texture coordinates use the same rectangle, so a pass maps the image one
		// to one.
		const RectF r{0, 0, float(w), float(h)};
		quad->setTexPosRect(r, r);
		return *buffers;
	}
};

Viewport::Viewport(int x, int y, int width, int height) : SceneElement(g_state->screenScene())
{
	init(x, y, width, height);
}

Viewport::Viewport(const Rect &r) : SceneElement(g_state->screenScene()) { init(r.x(), r.y(), r.width(), r.height()); }

Viewport::Viewport() : SceneElement(g_state->screenScene())
{
	const IntRect &screen = g_state->screenScene().area().rect;
	init(0, 0, screen.width, screen.height);
}

void Viewport::init(int x, int y, int width, int height)
{
	p = new ViewportPrivate(this, IntRect{x, y, width, height});
	// Nothing has changed the rectangle since its signal was connected, so the scene area is
	// filled by hand. The call after it supplies the screen's area, without which the on-screen
	// flag would stay false.
	sceneArea.rect = p->rect->toIntRect();
	sceneAreaChanged(g_state->screenScene().area());
	g_state->screenScene().addImageReader(*this);
}

// Must be called here: once this destructor has ended, a virtual call no longer reaches this
// class's disposeNative.
Viewport::~Viewport() { dispose(); }

void Viewport::disposeNative()
{
	setEffectName("");
	// A viewport only ever lives in the screen scene; null once that is gone.
	if (Scene *screen = scene())
		static_cast<ScreenScene *>(screen)->removeImageReader(*this);
	removeFromScene();
	delete p;
	// Late calls such as sceneAreaChanged and targetOrigin rely on this null to recognise a
	// disposed viewport.
	p = nullptr;
}

Rect &Viewport::rect() const
{
	checkDisposed();
	return *p->rect;
}

Color &Viewport::color() const
{
	checkDisposed();
	return *p->color;
}

Tone &Viewport::tone() const
{
	checkDisposed();
	return *p->tone;
}

const std::shared_ptr<Rect> &Viewport::rectHandle() const
{
	checkDisposed();
	return p->rect;
}

const std::shared_ptr<Color> &Viewport::colorHandle() const
{
	checkDisposed();
	return p->color;
}

const std::shared_ptr<Tone> &Viewport::toneHandle() const
{
	checkDisposed();
	return p->tone;
}

int Viewport::ox() const
{
	checkDisposed();
	return sceneArea.origin.x;
}

int Viewport::oy() const
{
	checkDisposed();
	return sceneArea.origin.y;
}

void Viewport::setRect(const Rect &value)
{
	checkDisposed();
	// Assigns into the existing object instead of replacing it, so handles given out earlier still
	// refer to this viewport's rectangle and the signal connection stays valid.
	p->rect->assign(value);
}

void Viewport::setColor(const Color &value)
{
	checkDisposed();
	p->color->assign(value);
}

void Viewport::setTone(const Tone &value)
{
	checkDisposed();
	p->tone->assign(value);
}

void Viewport::setOX(int value)
{
	checkDisposed();
	if (value == sceneArea.origin.x)
		return;
	sceneArea.origin.x = value;
	broadcastGeometry();
}

void Viewport::setOY(int value)
{
	checkDisposed();
	if (value == sceneArea.origin.y)
		return;
	sceneArea.origin.y = value;
	broadcastGeometry();
}

void Viewport::update()
{
	checkDisposed();
	updateFlash();
}

void Viewport::sceneAreaChanged(const SceneArea &area)
{
	// Told by the screen after disposal too, when the screen is resized.
	if (!p)
		return;
	p->screenRect = area.rect;
	p->updateOnScreen();
}

bool Viewport::readsImageBack() const
{
	if (!p || hideWhileFlashing || !visibleValue || !isLinked())
		return false;
	// The same tests as drawElements: gray copies the image under the viewport, and so does a
	// custom effect.
	if (customShader())
		return true;
	// The w part carries gray. Colour, flash or a tone of only red, green and blue therefore
	// answers false.
	return p->needsEffect(flashing) && p->tone->norm().w != 0;
}

void Viewport::drawElements()
{
	if (!p || hideWhileFlashing)
		return;
	const bool effect = p->needsEffect(flashing);
	// An empty viewport still goes on when an effect is due, because the effect also covers what
	// lies beneath it.
	if (elements.empty() && !effect)
		return;

	GLStateCache &glState = g_state->glState();
	glState.scissorTest.saveAndSet(true);
	glState.scissorBox.saveAndSet(clipBox(p->rect->toIntRect()));

	Scene::drawElements();

	Scene *parent = scene();
	// Runs after the elements, so that they are affected too, and while the scissor box is still
	// set, which keeps the effect inside the rectangle.
	if (effect && parent)
		parent->applyViewportEffects(p->color->norm(), flashColor(), p->tone->norm());
	if (customShader() && parent)
		parent->applyViewportShader(*static_cast<CustomViewportShader *>(customShader()));

	glState.scissorBox.restore();
	glState.scissorTest.restore();
}

namespace
{
// Puts the rectangle back at its place and the target origin at the screen corner, however the
// snapshot ends.
struct PositionRestore
{
	Rect &rect;
	int x, y;
	Vec2i &origin;
	~PositionRestore()
	{
		// Reset before the rectangle moves, so that anything the move sets off already sees the
		// normal origin.
		origin = Vec2i{};
		rect.setPos(x, y);
	}
};

// Brackets a snapshot's GL settings; restored in reverse order, also when a draw throws.
struct SnapshotState
{
	GLStateCache &glState;
	SnapshotState(GLStateCache &s, const IntRect &box) : glState(s)
	{
		glState.viewport.saveAndSet(box);
		glState.scissorTest.saveAndSet(true);
		glState.scissorBox.saveAndSet(box);
	}
	~SnapshotState()
	{
		glState.scissorBox.restore();
		glState.scissorTest.restore();
		glState.viewport.restore();
	}
};
} // namespace

// Returns the given bitmap, or a new one owned by the caller when it is null or disposed. Until it
// is released, the new bitmap is held by a unique_ptr, so an exception during drawing frees it.
Bitmap *Viewport::snapToBitmap(Bitmap *bitmap)
{
	checkDisposed();
	const int w = p->rect->width(), h = p->rect->height();
	std::unique_ptr<Bitmap> made;
	Bitmap *result = bitmap;
	if (!result || result->isDisposed())
	{
		made = std::make_unique<Bitmap>(w, h);
		result = made.get();
	}
	// With nothing to draw, a given bitmap keeps its contents and no buffers are made.
	if (hideWhileFlashing || elements.empty() || w <= 0 || h <= 0)
		return made ? made.release() : result;

	DoubleTarget &buffers = p->snapshotBuffers(w, h);
	GLStateCache &glState = g_state->glState();
	{
		// Reads the position before the move below. Being declared before the GL state, it is
		// destroyed after it: the settings are restored first, then the rectangle. For one at
		// (100, 50), the origin becomes (100, 50) and the rectangle (0, 0) until the block ends.
		PositionRestore back{*p->rect, p->rect->x(), p->rect->y(), p->snapshotOrigin};
		p->snapshotOrigin = Vec2i{back.x, back.y};
		p->rect->setPos(0, 0);

		// Emitted after the move, so that listeners prepare for the rectangle at the corner.
		g_state->beforeDraw.emit(true);

		gl.BindFramebuffer(GL_FRAMEBUFFER, buffers.front().framebuffer);
		const IntRect whole{0, 0, w, h};
		SnapshotState state(glState, whole);
		// The buffers are reused between snapshots, so old pixels must go; places that no element
		// covers stay transparent.
		glState.clearColor.saveAndSet(Vec4{0, 0, 0, 0});
		gl.Clear(GL_COLOR_BUFFER_BIT);
		glState.clearColor.restore();

		drawWalk(true);
		// Same order as on screen: colour, flash and tone first, then the custom effect over their
		// result.
		if (p->needsEffect(flashing))
			applyEffectPasses(buffers, *p->quad, p->color->norm(), flashColor(), p->tone->norm());
		if (customShader())
			applyShaderPass(buffers, *p->quad, *static_cast<CustomViewportShader *>(customShader()));
	}

	// Only what fits into a smaller given bitmap is copied.
	const IntRect area{0, 0, std::min(w, result->width()), std::min(h, result->height())};
	bindBlitTarget(result->target());
	bindBlitSource(buffers.front());
	blitAreaAt(area, Vec2i{0, 0});
	endBlit();
	result->markDrawn();
	return made ? made.release() : result;
}

Vec2i Viewport::targetOrigin() const { return p ? p->snapshotOrigin : Vec2i{}; }

std::unique_ptr<CustomShader> Viewport::createShader(const std::string &name)
{
	const CustomShaderDesc *desc = g_state->shaders().findCustomShader(name);
	if (!desc)
		throw Exception(Exception::ArgumentError, "no effect named '%s'", name.c_str());
	return std::make_unique<CustomViewportShader>(name, desc->vertexCode, name, desc->fragmentCode, desc->blend);
}
