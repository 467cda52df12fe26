#include "scene/Plane.h"

#include "core/EngineState.h"
#include "render/draw/DrawBatch.h"
#include "render/draw/QuadBatch.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/Scene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/value/Color.h"
#include "render/value/Tone.h"
#include "scene/BorrowedBitmap.h"
#include "scene/Level.h"

#include <cmath>

namespace
{
// The floating remainder of a by b, moved into 0..b for positive b.
double wrap(double a, double b)
{
	// fmod keeps the sign of a: for a = -10 and b = 64 the remainder is -10 and the result 54.
	const double r = std::fmod(a, b);
	return r < 0 ? r + b : r;
}

// A zoom the plane can draw with; 0, negative and non-finite zooms draw nothing.
bool drawableZoom(float z) { return std::isfinite(z) && z > 0; }

// Repetitions of `tile` needed from `offset` on to cover `length`, kept to what one pixel per
// tile can show so that a tiny tile cannot ask for millions of quads.
int64_t repetitions(double length, double tile, double offset)
{
	// The offset hides that much of the first tile, so it adds to the length to cover. Length 640,
	// tile 100 and offset 30 give ceil(570 / 100) + 1 = 7 tiles, which reach 700 - 30 = 670.
	const double n = std::ceil((length - tile + offset) / tile) + 1;
	const double most = length + 2;
	// Negated so that a NaN count also ends as 1 and never reaches the integer cast.
	if (!(n > 1))
		return 1;
	return int64_t(std::min(n, most));
}

// Both rectangles are walked in the same order, (x, y), then the far x, then the far corner, then
// the far y, so each position meets its own texel corner.
void setTexQuad(TexVertex *v, const RectF &tex, const RectF &pos)
{
	const float px[4] = {pos.x, pos.x + pos.width, pos.x + pos.width, pos.x};
	const float py[4] = {pos.y, pos.y, pos.y + pos.height, pos.y + pos.height};
	const float tx[4] = {tex.x, tex.x + tex.width, tex.x + tex.width, tex.x};
	const float ty[4] = {tex.y, tex.y, tex.y + tex.height, tex.y + tex.height};
	for (int i = 0; i < 4; ++i)
		v[i] = TexVertex{Vec2{px[i], py[i]}, Vec2{tx[i], ty[i]}};
}

// Tone components are cut to whole numbers, so a red of 0.9 or -0.9 alone still counts as no tone.
bool needsEffects(const Color &c, const Tone &t, int opacity)
{
	return c.alpha() != 0 || int(t.red()) != 0 || int(t.green()) != 0 || int(t.blue()) != 0 || int(t.gray()) != 0 ||
	       opacity != 255;
}
} // namespace

struct PlanePrivate
{
	BorrowedBitmap bitmap;
	Level opacity;
	int blendType = Normal;
	std::shared_ptr<Color> color = std::make_shared<Color>();
	std::shared_ptr<Tone> tone = std::make_shared<Tone>();
	int ox = 0, oy = 0;
	float zoomX = 1, zoomY = 1;
	SceneArea area;
	// Fixed for the plane's life: it selects the way quads are prepared and whether draw()
	// switches the texture's wrap mode.
	const bool repeat = gl.npotTextures;
	bool quadsDirty = true;
	TexQuadBatch quads;
	sigc::connection beforeDrawConnection;

	PlanePrivate()
	{
		// prepareRepeat() writes its four vertices without resizing, so the one quad must exist
		// from the start.
		quads.resize(1);
		// The callback captures this, which is why the destructor has to disconnect it.
		beforeDrawConnection = g_state->beforeDraw.connect([this](bool) { prepare(); });
	}
	~PlanePrivate() { beforeDrawConnection.disconnect(); }

	bool zoomUsable() const { return drawableZoom(zoomX) && drawableZoom(zoomY); }

	void prepare()
	{
		if (!quadsDirty)
			return;
		// Cleared even if the build below gives up early: the bitmap, zoom or area change that
		// could make it succeed sets the flag again.
		quadsDirty = false;
		if (repeat)
			prepareRepeat();
		else
			prepareGrid();
	}

	void prepareRepeat()
	{
		if (!zoomUsable())
			return;
		const IntRect &r = area.rect;
		const float left = float(int64_t(area.origin.x) + ox) / zoomX, top = float(int64_t(area.origin.y) + oy) / zoomY;
		setTexQuad(quads.vertices.data(), RectF{left, top, float(r.width) / zoomX, float(r.height) / zoomY},
		           toRectF(r));
		quads.upload();
	}

	void prepareGrid()
	{
		if (!bitmap.usable())
			return;
		if (!zoomUsable())
		{
			quads.resize(0);
			return;
		}
		const IntRect &r = area.rect;
		if (r.width <= 0 || r.height <= 0)
		{
			// Drops the tiles of an earlier area, which draw() would otherwise still show.
			quads.resize(0);
			return;
		}
		const double tw = double(bitmap->width()) * zoomX, th = double(bitmap->height()) * zoomY;
		const double ex = wrap(double(area.origin.x) + ox, tw), ey = wrap(double(area.origin.y) + oy, th);
		const int64_t columns = repetitions(r.width, tw, ex);
		// Rows get what the columns leave of MaxGrid, but at least one, and columns is never 0
		// because repetitions() returns 1 or more.
		const int64_t rows = std::min(repetitions(r.height, th, ey), std::max<int64_t>(MaxGrid / columns, 1));
		quads.resize(columns * rows);
		const RectF tex{0, 0, float(bitmap->width()), float(bitmap->height())};
		// Column 0 starts ex pixels before the area: with ex 30 and tw 100 it begins at -30 and
		// column 1 at 70. Each position is computed from its index in double and cast last, so
		// rounding does not build up across the grid.
		for (int64_t i = 0; i < rows; ++i)
			for (int64_t j = 0; j < columns; ++j)
				setTexQuad(&quads.vertices[size_t(i * columns + j) * 4], tex,
				           RectF{float(r.x + j * tw - ex), float(r.y + i * th - ey), float(tw), float(th)});
		quads.upload();
	}

	static constexpr int64_t MaxGrid = Plane::MaxGridQuads;
};

Plane::Plane(Viewport *viewport) : ViewportElement(viewport)
{
	p = new PlanePrivate;
	if (Scene *s = scene())
		sceneAreaChanged(s->area());
}

Plane::~Plane() { dispose(); }

void Plane::disposeNative()
{
	// Out of the scene first; deleting p then disconnects beforeDraw, so prepare() cannot run on
	// freed state.
	removeFromScene();
	delete p;
	p = nullptr;
}

Bitmap *Plane::bitmap() const
{
	checkDisposed();
	return p->bitmap.get();
}

void Plane::setBitmap(Bitmap *value)
{
	checkDisposed();
	// Grid tiles take their size from the bitmap, so another bitmap needs new quads.
	if (p->bitmap.set(value))
		p->quadsDirty = true;
}

Color &Plane::color() const
{
	checkDisposed();
	return *p->color;
}

// Refers to the plane's own tone: a change made through it shows at the next draw without calling
// setTone().
Tone &Plane::tone() const
{
	checkDisposed();
	return *p->tone;
}

const std::shared_ptr<Color> &Plane::colorHandle() const
{
	checkDisposed();
	return p->color;
}

// Shares ownership, so a holder that copies the handle can keep the tone beyond the plane's life.
const std::shared_ptr<Tone> &Plane::toneHandle() const
{
	checkDisposed();
	return p->tone;
}

void Plane::setColor(const Color &value)
{
	checkDisposed();
	p->color->assign(value);
}

void Plane::setTone(const Tone &value)
{
	checkDisposed();
	// Copies the values into the existing object instead of replacing it, so handles given out
	// earlier still belong to this plane.
	p->tone->assign(value);
}

namespace
{
// Writing the value already held leaves dirty alone and spares a rebuild. A NaN zoom never equals
// itself, so it marks the quads each time.
template <typename T> void store(T &field, T value, bool &dirty)
{
	if (field == value)
		return;
	field = value;
	dirty = true;
}
} // namespace

int Plane::ox() const
{
	checkDisposed();
	return p->ox;
}

int Plane::oy() const
{
	checkDisposed();
	return p->oy;
}

void Plane::setOX(int value)
{
	checkDisposed();
	store(p->ox, value, p->quadsDirty);
}

void Plane::setOY(int value)
{
	checkDisposed();
	store(p->oy, value, p->quadsDirty);
}

float Plane::zoomX() const
{
	checkDisposed();
	return p->zoomX;
}

float Plane::zoomY() const
{
	checkDisposed();
	return p->zoomY;
}

void Plane::setZoomX(float value)
{
	checkDisposed();
	store(p->zoomX, value, p->quadsDirty);
}

void Plane::setZoomY(float value)
{
	checkDisposed();
	store(p->zoomY, value, p->quadsDirty);
}

int Plane::opacity() const
{
	checkDisposed();
	return p->opacity.value;
}

void Plane::setOpacity(int value)
{
	checkDisposed();
	// Opacity reaches only the shader, so the quads stay valid.
	p->opacity.set(value);
}

int Plane::blendType() const
{
	checkDisposed();
	return p->blendType;
}

void Plane::setBlendType(int value)
{
	checkDisposed();
	p->blendType = value == Add || value == Subtract ? value : Normal;
}

bool Plane::repeats() const
{
	checkDisposed();
	return p->repeat;
}

int64_t Plane::quadCount() const
{
	checkDisposed();
	return p->quads.quadCount;
}

void Plane::sceneAreaChanged(const SceneArea &area)
{
	if (!p)
		return;
	p->area = area;
	p->quadsDirty = true;
}

void Plane::draw()
{
	if (!p || !p->bitmap.usable() || p->opacity.value == 0 || !p->zoomUsable())
		return;
	// Batched drawing issued earlier has to reach the target first, or it would land on top of the
	// plane.
	DrawBatch::flushPending();

	BuiltinShaders &shaders = g_state->shaders();
	ShaderBase *shader = &shaders.simple;
	if (needsEffects(*p->color, *p->tone, p->opacity.value))
	{
		PlaneShader &plane = shaders.plane;
		plane.bind();
		plane.setTone(p->tone->norm());
		plane.setColor(p->color->norm());
		plane.setFlash(Vec4{0, 0, 0, 0});
		plane.setOpacity(p->opacity.norm);
		shader = &plane;
	}
	else
	{
		shader->bind();
	}
	shader->refreshProjection();
	// The quad positions already contain the area's x and y.
	shader->setTranslation(Vec2i{0, 0});

	GLStateCache &glState = g_state->glState();
	glState.blendMode.saveAndSet(BlendType(p->blendType));
	p->bitmap->bindTexture(*shader);
	if (p->repeat)
	{
		// The wrap mode belongs to the bound texture, so it is set after bindTexture() and put
		// back to clamping below, before anything else samples the bitmap.
		gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
		gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	}
	p->quads.draw();
	if (p->repeat)
	{
		gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	}
	glState.blendMode.restore();
}
