#include "scene/Sprite.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "core/base/SaturatingInt.h"
#include "core/base/SlabAllocator.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/ModelMatrix.h"
#include "render/draw/Quad.h"
#include "render/draw/QuadBatch.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/Scene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/shader/CustomShader.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/SpriteBatch.h"
#include "scene/SpriteVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The 0..255 value and its normalised copy, as the shaders take it.
struct Level
{
	int value;
	float norm;

	void set(int v)
	{
		value = std::clamp(v, 0, 255);
		norm = float(value) / 255.f;
	}
};

RectF rectF(float x, float y, float w, float h) { return RectF{x, y, w, h}; }

// The most strips a waving sprite is cut into: 8-row strips of a sprite as tall as the largest
// screen stay far below it. The rows are counted up to a limit that 64-bit steps can take.
constexpr int64_t MaxWaveStrips = 16384;
constexpr double MaxWaveRows = 1e15;

// A sprite's weak self: cleared when the sprite is disposed or destroyed, so parents and children
// that still name it see it gone instead of reading freed state.
using SpriteLink = std::shared_ptr<Sprite *>;

bool isSet(const Color &c, const Tone &t)
{
	return c.alpha() != 0 || int(t.red()) != 0 || int(t.green()) != 0 || int(t.blue()) != 0 || int(t.gray()) != 0;
}
} // namespace

// The three value objects of a sprite in one allocation, so that drawing finds colour and tone
// side by side; each handle keeps the whole block alive.
struct SpriteValues
{
	Rect srcRect;
	Color color;
	Tone tone;
};

struct SpritePrivate
{
	// What prepare and draw read, first and together: the walk asks for this part ahead. The
	// first cache line also holds all that the position and angle setters touch (the flags, the
	// transform's position, angle and dirty mark), so a script moving many sprites waits for
	// one line of each.
	Bitmap *bitmap = nullptr;
	bool inView = false;
	bool waveActive = false;
	bool waveDirty = false;
	// Own colour or tone set (isSet of the two), kept by their change signals: a plain sprite's
	// draw then reads neither, and their block is not fetched.
	bool tinted = false;
	int blendType = Normal;
	ModelMatrix transform;
	Level opacity{255, 1.f};
	int bushDepth = 0;
	IntRect cullRect;
	Vec2i sceneOrigin;
	SpriteLink parent;
	std::unique_ptr<SpriteVideo> video;
	std::shared_ptr<SpriteValues> values = std::make_shared<SpriteValues>();
	std::shared_ptr<Rect> srcRect{values, &values->srcRect};
	std::shared_ptr<Color> color{values, &values->color};
	std::shared_ptr<Tone> tone{values, &values->tone};
	Quad quad;
	// The rest is read when something changes.
	char coldStart = 0;

	Sprite *sprite;
	SpriteLink self;
	sigc::connection bitmapDisposed;

	sigc::connection srcRectConnection;
	sigc::connection colorConnection;
	sigc::connection toneConnection;
	bool mirror = false;
	float bushBoundary = 0;
	Level bushOpacity{128, 128 / 255.f};
	// The size the quad was cut to from src_rect and the bitmap; the wave follows it.
	RectF texRect;
	Vec2 drawOffset;

	std::vector<SpriteLink> children;
	Level effectiveOpacity{0, 0};
	Color effectiveColor;
	Tone effectiveTone;
	int cachedParentOpacity = -1;
	bool ownOpacityChanged = true;

	bool videoLoop = false;

	int waveAmp = 0;
	int waveLength = 180;
	int waveSpeed = 360;
	float wavePhase = 0;
	// Made for the first wave: GL objects only for the sprites that draw one.
	std::unique_ptr<TexQuadBatch> waveBatch;

	size_t hotBytes() const { return size_t(&coldStart - reinterpret_cast<const char *>(this)); }

	// Sprites made one after the other keep their state side by side (render thread only).
	static void *operator new(size_t size);
	static void operator delete(void *p);

	explicit SpritePrivate(Sprite *sprite) : sprite(sprite), self(std::make_shared<Sprite *>(sprite))
	{
		srcRectConnection = srcRect->changed.connect([this] { rebuildQuad(); });
		colorConnection = color->changed.connect([this](const Color &) { updateTinted(); });
		toneConnection = tone->changed.connect([this] { updateTinted(); });
		updateTinted();
	}

	void updateTinted() { tinted = isSet(*color, *tone); }

	~SpritePrivate()
	{
		*self = nullptr;
		srcRectConnection.disconnect();
		colorConnection.disconnect();
		toneConnection.disconnect();
		bitmapDisposed.disconnect();
	}

	bool liveBitmap() const { return bitmap && !bitmap->isDisposed(); }

	// The source image's size: the video's while one plays, else the live bitmap's, else none.
	bool sourceSize(int &w, int &h) const
	{
		if (video)
		{
			w = video->width();
			h = video->height();
			return true;
		}
		if (!liveBitmap())
		{
			w = h = 0;
			return false;
		}
		w = bitmap->width();
		h = bitmap->height();
		return true;
	}

	Sprite *liveParent() const { return parent ? *parent : nullptr; }

	void rebuildQuad()
	{
		int bw, bh;
		sourceSize(bw, bh);
		const IntRect &src = srcRect->toIntRect();
		// Cut to the image on every side, so no texel outside it is ever sampled; the part left
		// of or above the image stays where src_rect puts it.
		const int64_t x0 = std::max<int64_t>(src.x, 0), y0 = std::max<int64_t>(src.y, 0);
		const int64_t x1 = std::min<int64_t>(int64_t(src.x) + std::max(src.width, 0), bw);
		const int64_t y1 = std::min<int64_t>(int64_t(src.y) + std::max(src.height, 0), bh);
		const float w = float(std::max<int64_t>(x1 - x0, 0));
		const float h = float(std::max<int64_t>(y1 - y0, 0));
		texRect = rectF(float(x0), float(y0), w, h);
		drawOffset = Vec2{float(std::max<int64_t>(x0 - src.x, 0)), float(std::max<int64_t>(y0 - src.y, 0))};
		const RectF tex = mirror ? rectF(texRect.x + w, texRect.y, -w, h) : texRect;
		quad.setTexPosRect(tex, rectF(drawOffset.x, drawOffset.y, w, h));
		updateBushBoundary();
		waveDirty = true;
	}

	void updateBushBoundary()
	{
		int tw, th;
		if (!sourceSize(tw, th) || th <= 0)
			return;
		const IntRect &src = srcRect->toIntRect();
		// A zero zoom leaves no row to draw; the line then stays at the source's bottom.
		const float depth = transform.scale.y != 0 ? float(bushDepth) / transform.scale.y : 0.f;
		bushBoundary = (float(src.y) + float(src.height) - depth) / float(th);
	}

	void prepare(bool snapshot)
	{
		// A parent disposed since the last frame: drawn from now on as if there had been none.
		if (parent && !*parent)
			resetAsChild();
		if (waveDirty)
		{
			updateWave();
			waveDirty = false;
		}
		updateCulling(snapshot);
	}

	void updateCulling(bool snapshot)
	{
		inView = false;
		int bw, bh;
		if (!sourceSize(bw, bh) || opacity.value == 0)
			return;
		if (waveActive || snapshot)
		{
			inView = true;
			return;
		}
		const Sprite *par = liveParent();
		float zx = transform.scale.x, zy = transform.scale.y;
		int64_t px = 0, py = 0;
		if (par)
		{
			zx *= par->p->transform.scale.x;
			zy *= par->p->transform.scale.y;
			px = int64_t(par->p->transform.position.x);
			py = int64_t(par->p->transform.position.y);
		}
		// Only an unzoomed, unrotated sprite is tested: elsewhere the test would not be exact.
		if (zx != 1 || zy != 1 || transform.rotation != 0)
		{
			inView = true;
			return;
		}
		// Positions and offsets are floats holding ints (up to 2^31 after rounding), so each
		// fits 64 bits, and so does their sum.
		const int64_t x = int64_t(transform.position.x) - int64_t(transform.origin.x) - sceneOrigin.x + px;
		const int64_t y = int64_t(transform.position.y) - int64_t(transform.origin.y) - sceneOrigin.y + py;
		inView = spansOverlap(x, bw, 0, cullRect.width) && spansOverlap(y, bh, 0, cullRect.height);
	}

	void updateWave()
	{
		int bw, bh;
		if (!sourceSize(bw, bh))
			return;
		if (waveAmp == 0)
		{
			waveActive = false;
			return;
		}
		waveActive = true;
		if (!waveBatch)
			waveBatch = std::make_unique<TexQuadBatch>();
		const float W = texRect.width, H = texRect.height;
		const int A = waveAmp;
		std::vector<TexVertex> &v = waveBatch->vertices;
		int quads = 0;
		auto put = [&](const RectF &tex, const RectF &pos) {
			v.resize(size_t(quads + 1) * 4);
			TexVertex *q = &v[size_t(quads) * 4];
			const float px[4] = {pos.x, pos.x + pos.width, pos.x + pos.width, pos.x};
			const float py[4] = {pos.y, pos.y, pos.y + pos.height, pos.y + pos.height};
			const float tx[4] = {tex.x, tex.x + tex.width, tex.x + tex.width, tex.x};
			const float ty[4] = {tex.y, tex.y, tex.y + tex.height, tex.y + tex.height};
			for (int i = 0; i < 4; ++i)
				q[i] = TexVertex{Vec2{px[i], py[i]}, Vec2{tx[i], ty[i]}};
			++quads;
		};
		// Texture columns follow the plain quad: the same cut of src_rect, mirrored the same way.
		auto texColumns = [&](float x, float w) { return mirror ? Vec2{x + w, -w} : Vec2{x, w}; };
		// A flipped sprite is flipped by its transform; the strips only need the row height.
		const float zy = std::fabs(transform.scale.y);
		v.clear();
		if (A < int(W) / -2)
		{
			// Narrowed away entirely.
		}
		else if (A < 0)
		{
			const Vec2 cols = texColumns(texRect.x - float(A), W + 2.f * float(A));
			put(rectF(cols.x, texRect.y, cols.y, H),
			    rectF(drawOffset.x - float(A), drawOffset.y, W + 2.f * float(A), H));
		}
		else if (zy > 0 && H > 0)
		{
			// Strips of 8 screen rows, aligned to the screen's rows. A sprite zoomed taller than
			// any screen gets taller strips (still a multiple of 8 rows), so that the number of
			// quads stays bounded. A zero or NaN zoom has no rows to cut.
			const int64_t T = int64_t(std::min(double(H) * zy, MaxWaveRows));
			const int64_t S = 8 * std::max<int64_t>(1, (T + 8 * MaxWaveStrips - 1) / (8 * MaxWaveStrips));
			int64_t e = int64_t(std::fmod(transform.position.y, 8.f));
			if (e < 0)
				e += 8;
			e = std::min(e, T);
			const float phase = wavePhase * 3.1415927f / 180.f;
			// A wave length of 0 would divide by zero: every row then shares the one offset.
			const float length = waveLength != 0 ? float(waveLength) : INFINITY;
			auto strip = [&](int64_t row, int64_t rows) {
				const float d = float(A) * std::sin(float(row) / length * 6.2831855f + phase);
				const float ty = float(row) / zy, th = float(rows) / zy;
				const Vec2 cols = texColumns(texRect.x, W);
				put(rectF(cols.x, texRect.y + ty, cols.y, th), rectF(drawOffset.x + d, drawOffset.y + ty, W, th));
			};
			if (e > 0)
				strip(0, e);
			const int64_t f = T - e;
			for (int64_t i = 0; i < f / S; ++i)
				strip(e + S * i, S);
			if (f % S > 0)
				strip(e + S * (f / S), f % S);
		}
		waveBatch->resize(quads);
		waveBatch->upload();
	}

	void resetAsChild()
	{
		parent.reset();
		transform.secondTranslation = Vec2{0, 0};
		transform.secondScale = Vec2{1, 1};
		transform.dirty = true;
		cachedParentOpacity = -1;
		sprite->setParentZ(0);
		sprite->setParentVisible(true);
	}

	// Brings the values inherited from the parent up to date before a draw.
	void inheritFrom(const Sprite &par)
	{
		const SpritePrivate &pp = *par.p;
		if (!(transform.secondTranslation == pp.transform.position))
		{
			transform.secondTranslation = pp.transform.position;
			transform.dirty = true;
		}
		if (!(transform.secondScale == pp.transform.scale))
		{
			transform.secondScale = pp.transform.scale;
			transform.dirty = true;
		}
		// Sums are kept in range: two strong colours must not reach the shader above full.
		auto sum = [](double a, double b, double lo, double hi) { return Color::clampComponent(a + b, lo, hi); };
		const Color &c = *color, &pc = *pp.color;
		const double r = sum(c.red(), pc.red(), 0, 255), g = sum(c.green(), pc.green(), 0, 255),
		             b = sum(c.blue(), pc.blue(), 0, 255), a = sum(c.alpha(), pc.alpha(), 0, 255);
		if (effectiveColor.red() != r || effectiveColor.green() != g || effectiveColor.blue() != b ||
		    effectiveColor.alpha() != a)
			effectiveColor.set(r, g, b, a);
		const Tone &t = *tone, &pt = *pp.tone;
		const double tr = sum(t.red(), pt.red(), -255, 255), tg = sum(t.green(), pt.green(), -255, 255),
		             tb = sum(t.blue(), pt.blue(), -255, 255), tgr = sum(t.gray(), pt.gray(), 0, 255);
		if (effectiveTone.red() != tr || effectiveTone.green() != tg || effectiveTone.blue() != tb ||
		    effectiveTone.gray() != tgr)
			effectiveTone.set(tr, tg, tb, tgr);
		if (pp.opacity.value != cachedParentOpacity || ownOpacityChanged)
		{
			effectiveOpacity.set(int(float(pp.opacity.value) * opacity.norm));
			cachedParentOpacity = pp.opacity.value;
			ownOpacityChanged = false;
		}
	}
};

namespace
{
// One slab for each type, never destroyed: a sprite may still be freed while the process ends.
// Blocks start at a cache line, so that the first line of each holds what its first bytes are
// meant to hold.
template <typename T> using SlabFor = SlabAllocator<sizeof(T), std::max<size_t>(alignof(T), 64)>;
template <typename T> SlabFor<T> &slabOf()
{
	static auto *slab = new SlabFor<T>;
	return *slab;
}
} // namespace

// Not inlined into the constructors: the compiler would pair the heap call inside with the
// class's own delete and warn of a mismatch that is none.
[[gnu::noinline]] void *SpritePrivate::operator new(size_t) { return slabOf<SpritePrivate>().allocate(); }
void SpritePrivate::operator delete(void *p) { slabOf<SpritePrivate>().release(p); }

[[gnu::noinline]] void *Sprite::operator new(size_t size)
{
	return size == sizeof(Sprite) ? slabOf<Sprite>().allocate() : ::operator new(size);
}

void Sprite::operator delete(void *p, size_t size)
{
	if (size == sizeof(Sprite))
		slabOf<Sprite>().release(p);
	else
		::operator delete(p);
}

Sprite::Sprite(Viewport *viewport) : ViewportElement(viewport)
{
	p = new SpritePrivate(this);
	hotState = p;
	hotBytes = uint32_t(p->hotBytes());
	if (Scene *s = scene())
		sceneAreaChanged(s->area());
}

Sprite::~Sprite() { dispose(); }

void Sprite::disposeNative()
{
	setEffectName("");
	// Children drop this parent now: one that hid with it would never be drawn, so never
	// prepared, and would stay hidden for good.
	for (const SpriteLink &l : p->children)
		if (Sprite *child = *l; child && child->p && child->p->liveParent() == this)
			child->p->resetAsChild();
	p->video.reset();
	removeFromScene();
	hotState = nullptr;
	hotBytes = 0;
	delete p;
	p = nullptr;
}

void Sprite::prefetchDraw() const
{
	// Only a tinted sprite or a child reads the colour and tone block.
	if (!p || (!p->tinted && !p->parent))
		return;
	// The block shares its allocation with the shared pointer's count, so it seldom starts a
	// cache line: every line from its first byte to its last is asked for.
	const uintptr_t first = reinterpret_cast<uintptr_t>(p->values.get());
	const uintptr_t last = first + sizeof(SpriteValues) - 1;
	for (uintptr_t line = first & ~uintptr_t(63); line <= last; line += 64)
		__builtin_prefetch(reinterpret_cast<const void *>(line));
}

// -- bitmap and value objects ---------------------------------------------------------------------

Bitmap *Sprite::bitmap() const
{
	checkDisposed();
	return p->bitmap;
}

void Sprite::setBitmap(Bitmap *value)
{
	checkDisposed();
	if (value == p->bitmap)
		return;
	p->bitmapDisposed.disconnect();
	p->bitmap = value;
	if (!value)
		return;
	// A bitmap freed before the sprite (both collected at once) must not be drawn from again.
	p->bitmapDisposed = value->disposed.connect([this] {
		p->bitmap = nullptr;
		p->bitmapDisposed.disconnect();
	});
	if (value->isDisposed() || p->video)
		return;
	p->srcRect->setFromIntRect(value->rect());
	p->rebuildQuad();
}

Rect &Sprite::srcRect() const
{
	checkDisposed();
	return *p->srcRect;
}

Color &Sprite::color() const
{
	checkDisposed();
	return *p->color;
}

Tone &Sprite::tone() const
{
	checkDisposed();
	return *p->tone;
}

const std::shared_ptr<Rect> &Sprite::srcRectHandle() const
{
	checkDisposed();
	return p->srcRect;
}

const std::shared_ptr<Color> &Sprite::colorHandle() const
{
	checkDisposed();
	return p->color;
}

const std::shared_ptr<Tone> &Sprite::toneHandle() const
{
	checkDisposed();
	return p->tone;
}

void Sprite::setSrcRect(const Rect &value)
{
	checkDisposed();
	p->srcRect->assign(value);
}

void Sprite::setColor(const Color &value)
{
	checkDisposed();
	p->color->assign(value);
}

void Sprite::setTone(const Tone &value)
{
	checkDisposed();
	p->tone->assign(value);
}

// -- plain properties ------------------------------------------------------------------------------

// The state of a live sprite, for the setters and getters that scripts call for every sprite
// every frame: the state's pointer lies in the element's first cache line, and a disposed sprite
// has none, so no other line of the sprite is read.
SpritePrivate &Sprite::live() const
{
	if (!hotState) [[unlikely]]
		checkDisposed();
	return *static_cast<SpritePrivate *>(const_cast<void *>(hotState));
}

namespace
{
template <typename T> bool store(T &field, T value, ModelMatrix &transform)
{
	if (field == value)
		return false;
	field = value;
	transform.dirty = true;
	return true;
}
} // namespace

int Sprite::x() const
{
	SpritePrivate *p = &live();
	return truncateToInt(p->transform.position.x);
}

int Sprite::y() const
{
	SpritePrivate *p = &live();
	return truncateToInt(p->transform.position.y);
}

int Sprite::ox() const
{
	SpritePrivate *p = &live();
	return truncateToInt(p->transform.origin.x);
}

int Sprite::oy() const
{
	SpritePrivate *p = &live();
	return truncateToInt(p->transform.origin.y);
}

void Sprite::setX(int value)
{
	SpritePrivate *p = &live();
	store(p->transform.position.x, float(value), p->transform);
}

void Sprite::setY(int value)
{
	SpritePrivate *p = &live();
	if (!store(p->transform.position.y, float(value), p->transform))
		return;
	if (g_apiVersion >= 2)
	{
		// The wave's strips follow the screen rows; without a wave there is nothing to redo.
		if (p->waveActive)
			p->waveDirty = true;
		setSortY(value);
	}
}

void Sprite::setOX(int value)
{
	SpritePrivate *p = &live();
	store(p->transform.origin.x, float(value), p->transform);
}

void Sprite::setOY(int value)
{
	SpritePrivate *p = &live();
	store(p->transform.origin.y, float(value), p->transform);
}

float Sprite::zoomX() const
{
	SpritePrivate *p = &live();
	return p->transform.scale.x;
}

float Sprite::zoomY() const
{
	SpritePrivate *p = &live();
	return p->transform.scale.y;
}

void Sprite::setZoomX(float value)
{
	SpritePrivate *p = &live();
	store(p->transform.scale.x, value, p->transform);
}

void Sprite::setZoomY(float value)
{
	SpritePrivate *p = &live();
	if (!store(p->transform.scale.y, value, p->transform))
		return;
	p->updateBushBoundary();
	if (g_apiVersion >= 2 && p->waveActive)
		p->waveDirty = true;
}

float Sprite::angle() const
{
	SpritePrivate *p = &live();
	return p->transform.rotation;
}

void Sprite::setAngle(float degrees)
{
	SpritePrivate *p = &live();
	store(p->transform.rotation, degrees, p->transform);
}

bool Sprite::mirror() const
{
	checkDisposed();
	return p->mirror;
}

void Sprite::setMirror(bool value)
{
	checkDisposed();
	if (p->mirror == value)
		return;
	p->mirror = value;
	p->rebuildQuad();
}

int Sprite::bushDepth() const
{
	checkDisposed();
	return p->bushDepth;
}

void Sprite::setBushDepth(int value)
{
	checkDisposed();
	if (p->bushDepth == value)
		return;
	p->bushDepth = value;
	p->updateBushBoundary();
}

int Sprite::bushOpacity() const
{
	checkDisposed();
	return p->bushOpacity.value;
}

void Sprite::setBushOpacity(int value)
{
	checkDisposed();
	p->bushOpacity.set(value);
}

int Sprite::opacity() const
{
	SpritePrivate *p = &live();
	return p->opacity.value;
}

void Sprite::setOpacity(int value)
{
	SpritePrivate *p = &live();
	p->opacity.set(value);
	p->ownOpacityChanged = true;
}

int Sprite::blendType() const
{
	checkDisposed();
	return p->blendType;
}

void Sprite::setBlendType(int value)
{
	checkDisposed();
	p->blendType = value == Add || value == Subtract ? value : Normal;
}

int Sprite::width() const
{
	checkDisposed();
	return p->srcRect->width();
}

int Sprite::height() const
{
	checkDisposed();
	return p->srcRect->height();
}

int Sprite::waveAmp() const
{
	checkDisposed();
	return p->waveAmp;
}

int Sprite::waveLength() const
{
	checkDisposed();
	return p->waveLength;
}

int Sprite::waveSpeed() const
{
	checkDisposed();
	return p->waveSpeed;
}

float Sprite::wavePhase() const
{
	checkDisposed();
	return p->wavePhase;
}

namespace
{
template <typename T> void storeWave(T &field, T value, bool &dirty)
{
	if (field == value)
		return;
	field = value;
	dirty = true;
}
} // namespace

void Sprite::setWaveAmp(int value)
{
	checkDisposed();
	storeWave(p->waveAmp, value, p->waveDirty);
}

void Sprite::setWaveLength(int value)
{
	checkDisposed();
	storeWave(p->waveLength, value, p->waveDirty);
}

void Sprite::setWaveSpeed(int value)
{
	checkDisposed();
	storeWave(p->waveSpeed, value, p->waveDirty);
}

void Sprite::setWavePhase(float value)
{
	checkDisposed();
	storeWave(p->wavePhase, value, p->waveDirty);
}

// -- children --------------------------------------------------------------------------------------

void Sprite::addChild(Sprite *child)
{
	checkDisposed();
	if (!child || child == this || child->isDisposed())
		return;
	child->p->parent = p->self;
	child->p->cachedParentOpacity = -1;
	child->setParentZ(zValue);
	child->setParentVisible(visibleValue);
	p->children.push_back(child->p->self);
}

void Sprite::removeChild(Sprite *child)
{
	checkDisposed();
	if (child && !child->isDisposed())
		child->p->resetAsChild();
	std::erase_if(p->children, [child](const SpriteLink &l) { return !*l || *l == child; });
}

void Sprite::removeAllChildren()
{
	checkDisposed();
	for (const SpriteLink &l : p->children)
		if (Sprite *child = *l)
			child->p->resetAsChild();
	p->children.clear();
}

Sprite *Sprite::parent() const
{
	checkDisposed();
	return p->liveParent();
}

void Sprite::zChanged()
{
	for (const SpriteLink &l : p->children)
		if (Sprite *child = *l)
			child->setParentZ(zValue);
}

void Sprite::visibleChanged()
{
	for (const SpriteLink &l : p->children)
		if (Sprite *child = *l)
			child->setParentVisible(visibleValue);
}

// -- frame -----------------------------------------------------------------------------------------

void Sprite::prepareDraw(bool snapshot)
{
	if (p)
		p->prepare(snapshot);
}

void Sprite::sceneAreaChanged(const SceneArea &area)
{
	if (!p)
		return;
	p->transform.translation =
	    Vec2{float(int64_t(area.rect.x) - area.origin.x), float(int64_t(area.rect.y) - area.origin.y)};
	p->transform.dirty = true;
	p->cullRect.width = area.rect.width;
	p->cullRect.height = area.rect.height;
	p->sceneOrigin = area.origin;
}

void Sprite::update()
{
	checkDisposed();
	if (p->video && !p->video->step())
	{
		if (p->videoLoop)
			p->video->restart();
		else
			disposeVideo();
	}
	updateFlash();
	p->wavePhase += float(p->waveSpeed) / 180.f;
	p->waveDirty = true;
}

void Sprite::draw()
{
	if (!p || !p->inView || hideWhileFlashing)
		return;

	const Color *color = p->color.get();
	const Tone *tone = p->tone.get();
	const Level *opacity = &p->opacity;
	bool tinted = p->tinted;
	if (const Sprite *par = p->liveParent())
	{
		p->inheritFrom(*par);
		color = &p->effectiveColor;
		tone = &p->effectiveTone;
		opacity = &p->effectiveOpacity;
		tinted = isSet(*color, *tone);
	}

	const bool effect = tinted || flashing || p->bushDepth != 0;

	CustomShader *custom = customShader();
	if (!custom && !p->video && !effect && !p->waveActive)
	{
		// Plain sprites go into the shared run of quads: one draw call for every sprite of the
		// same bitmap and blend type that follows in scene order.
		g_state->spriteBatch().add(*p->bitmap, BlendType(p->blendType), p->quad.vert, p->transform.matrix(),
		                           opacity->norm);
		return;
	}
	DrawBatch::flushPending();
	const Vec4 &shaderColor = flashing && flashColor().w > color->norm().w ? flashColor() : color->norm();

	GLStateCache &glState = g_state->glState();
	// The custom effect, or the sprite program that does colour, tone, flash, bush and video.
	ShaderBase *program;
	SpriteUniforms *uniforms;
	if (custom)
	{
		auto &shader = static_cast<CustomSpriteShader &>(*custom);
		program = &shader;
		uniforms = &shader;
	}
	else
	{
		SpriteShader &shader = p->video ? g_state->shaders().spriteVideo : g_state->shaders().sprite;
		program = &shader;
		uniforms = &shader;
	}
	program->bind();
	program->refreshProjection();
	uniforms->setSpriteMat(p->transform.matrix());
	uniforms->setTone(tone->norm());
	uniforms->setOpacity(opacity->norm);
	uniforms->setBushDepth(p->bushBoundary);
	uniforms->setBushOpacity(p->bushOpacity.norm);
	uniforms->setColor(shaderColor);
	if (custom)
		custom->applyBlend();
	if (p->video)
		p->video->bindPlanes(*program, *uniforms);
	else
		p->bitmap->bindTexture(*program);

	if (!custom)
		glState.blendMode.saveAndSet(BlendType(p->blendType));

	if (p->waveActive)
		p->waveBatch->draw();
	else
		p->quad.draw();

	if (custom)
		glState.blendMode.refresh();
	else
		glState.blendMode.restore();
}

std::unique_ptr<CustomShader> Sprite::createShader(const std::string &name)
{
	const CustomShaderDesc *desc = g_state->shaders().findCustomShader(name);
	if (!desc)
		throw Exception(Exception::ArgumentError, "no effect named '%s'", name.c_str());
	return std::make_unique<CustomSpriteShader>(name, desc->vertexCode, name, desc->fragmentCode, desc->blend,
	                                            p && p->video != nullptr);
}

// -- video -----------------------------------------------------------------------------------------

bool Sprite::startVideo(const char *path, bool loop)
{
	checkDisposed();
	if (p->video || !path || !*path || !SpriteVideo::opener)
		return false;
	std::unique_ptr<SpriteVideo> video = SpriteVideo::opener(path);
	if (!video)
		return false;
	p->video = std::move(video);
	p->videoLoop = loop;
	rebuildShader();
	p->srcRect->assign(Rect(0, 0, p->video->width(), p->video->height()));
	return true;
}

void Sprite::disposeVideo()
{
	checkDisposed();
	if (!p->video)
		return;
	p->video.reset();
	p->videoLoop = false;
	rebuildShader();
	if (p->liveBitmap())
	{
		p->srcRect->setFromIntRect(p->bitmap->rect());
		p->rebuildQuad();
	}
}

void Sprite::videoPlayback(int action)
{
	checkDisposed();
	if (p->video)
		p->video->playback(action);
}

bool Sprite::videoStatus(int kind) const
{
	checkDisposed();
	return p->video && p->video->status(kind);
}

bool Sprite::videoPlaying() const
{
	checkDisposed();
	return p->video != nullptr;
}

int Sprite::videoWidth() const
{
	checkDisposed();
	return p->video ? p->video->width() : 0;
}

int Sprite::videoHeight() const
{
	checkDisposed();
	return p->video ? p->video->height() : 0;
}

double Sprite::videoPlaytime() const
{
	checkDisposed();
	return p->video ? p->video->playtime() : 0;
}

float Sprite::videoDuration() const
{
	checkDisposed();
	return p->video ? p->video->duration() : 0;
}
