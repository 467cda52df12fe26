#include "render/bitmap/Bitmap.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "core/base/ReplaceFile.h"
#include "filesystem/ForwardRWops.h"
#include "render/bitmap/Font.h"
#include "render/bitmap/FontCache.h"
#include "render/bitmap/TextRaster.h"
#include "render/draw/Blit.h"
#include "render/draw/Quad.h"
#include "render/gl/GLStateCache.h"
#include "render/image/ImageLoad.h"
#include "render/shader/BuiltinShaders.h"
#include "render/value/Color.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct BitmapPrivate
{
	Bitmap *self;
	PooledTarget target;
	Font *font;
	SDL_Surface *surface = nullptr; // the CPU copy; null until needed
	SDL_PixelFormat *format;

	BitmapPrivate(Bitmap *self, PooledTarget target)
	    : self(self), target(target), font(g_state->parts.defaultFont),
	      format(SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888))
	{
	}

	~BitmapPrivate()
	{
		SDL_FreeFormat(format);
		dropSurface();
		// A bitmap collected after the engine is gone has no GL to give its target back to.
		if (g_state)
			g_state->targetPool().release(target);
	}

	void dropSurface()
	{
		SDL_FreeSurface(surface);
		surface = nullptr;
	}

	// The common end of every GPU drawing operation.
	void changedOnGpu()
	{
		dropSurface();
		self->changed.emit();
	}

	void bindFramebuffer() const { gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer); }

	void pushViewport(ShaderBase &shader) const
	{
		g_state->glState().viewport.saveAndSet(IntRect{0, 0, target.width, target.height});
		shader.refreshProjection();
	}
	static void popViewport() { g_state->glState().viewport.restore(); }

	static void drawQuadNoBlend(Quad &quad)
	{
		GLStateCache &state = g_state->glState();
		state.blend.saveAndSet(false);
		quad.draw();
		state.blend.restore();
	}

	// Draws the shared quad into this bitmap with the bound shader, replacing the pixels.
	void drawIntoSelf(ShaderBase &shader, Quad &quad)
	{
		bindFramebuffer();
		pushViewport(shader);
		drawQuadNoBlend(quad);
		popViewport();
	}

	SDL_Surface *newSurface() const
	{
		SDL_Surface *s = SDL_CreateRGBSurface(0, target.width, target.height, format->BitsPerPixel, format->Rmask,
		                                      format->Gmask, format->Bmask, format->Amask);
		if (!s)
			throw Exception(Exception::SDLError, "Error creating surface: %s", SDL_GetError());
		return s;
	}

	void readBack()
	{
		SDL_Surface *s = newSurface();
		bindFramebuffer();
		g_state->glState().viewport.saveAndSet(IntRect{0, 0, target.width, target.height});
		gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
		gl.ReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
		popViewport();
		surface = s;
	}

	bool compose(const std::function<void()> &bindSource, Vec2i texSize, RectF s, RectF d, float opacity);

	// Hands the bitmap a new target (hue change, radial blur); the old goes back to the pool.
	void replaceTarget(const PooledTarget &next)
	{
		g_state->targetPool().release(target);
		target = next;
	}
};

namespace
{
int maxTextureSize() { return g_state->glState().maxTextureSize; }

// The integer box that covers a float rectangle, cut to 0..w x 0..h.
IntRect coveringBox(const RectF &r, int w, int h)
{
	const int x0 = std::max(0, int(std::floor(r.x)));
	const int y0 = std::max(0, int(std::floor(r.y)));
	const int x1 = std::min(w, int(std::ceil(r.x + r.width)));
	const int y1 = std::min(h, int(std::ceil(r.y + r.height)));
	return IntRect{x0, y0, x1 - x0, y1 - y0};
}
// Cuts [sPos, sPos + sLen) to [lo, hi) and moves the mapped range [dPos, dPos + dLen) with it;
// `scale` is destination units per source unit.
void cutAxis(float &sPos, float &sLen, float &dPos, float &dLen, float scale, float lo, float hi)
{
	if (sPos < lo)
	{
		const float cut = lo - sPos;
		sPos = lo;
		sLen -= cut;
		dPos += cut * scale;
		dLen -= cut * scale;
	}
	if (sPos + sLen > hi)
	{
		const float cut = sPos + sLen - hi;
		sLen -= cut;
		dLen -= cut * scale;
	}
}
} // namespace

// Lays the texels `s` of a texture of size `texSize` (bound by `bindSource`) over this
// bitmap's area `d` with the opacity, by the source-over rule of the blit program. `d` is cut to
// the bitmap first, so the scratch copy of the destination never outgrows the bitmap (and so the
// maximum texture size).
bool BitmapPrivate::compose(const std::function<void()> &bindSource, Vec2i texSize, RectF s, RectF d, float opacity)
{
	const float scaleX = d.width / s.width, scaleY = d.height / s.height;
	cutAxis(d.x, d.width, s.x, s.width, 1 / scaleX, 0, float(target.width));
	cutAxis(d.y, d.height, s.y, s.height, 1 / scaleY, 0, float(target.height));
	if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0)
		return false;
	const IntRect box = coveringBox(d, target.width, target.height);
	if (box.isEmpty())
		return false;

	PooledTarget &scratch = g_state->scratchTarget(box.width, box.height);
	bindBlitTarget(scratch);
	bindBlitSource(target);
	blitAreaAt(box, Vec2i{0, 0});
	endBlit();

	BltShader &shader = g_state->shaders().blt;
	shader.bind();
	shader.setSource();
	shader.setDestination(scratch.texture);
	// Maps a normalised source coordinate to the scratch texel under the same pixel.
	shader.setSubRect(Vec4{(s.x - (d.x - box.x) / scaleX) / texSize.x, (s.y - (d.y - box.y) / scaleY) / texSize.y,
	                       scaleX * texSize.x / scratch.width, scaleY * texSize.y / scratch.height});
	shader.setOpacity(opacity);

	Quad &quad = g_state->globalQuad();
	quad.setTexPosRect(s, d);
	quad.setColor(Vec4{1, 1, 1, opacity});
	bindSource();
	shader.setTexSizeInv(texSize);
	drawIntoSelf(shader, quad);
	quad.setColor(Vec4{1, 1, 1, 1});
	return true;
}

bool BitmapOpenHandler::acceptFile(SDL_RWops &ops, const char *ext)
{
	surface = loadImage(ops, ext, maxSize, tooLarge);
	SDL_RWclose(&ops);
	// A file too large to hold ends the search: a smaller namesake would be a surprise.
	return surface != nullptr || tooLarge;
}

// -- construction ---------------------------------------------------------------------------------

void Bitmap::initTarget(int width, int height)
{
	p = new BitmapPrivate(this, g_state->targetPool().request(width, height));
}

Bitmap::Bitmap(int width, int height)
{
	if (width <= 0 || height <= 0)
		throw Exception(Exception::ZEPHError, "Failed to create bitmap: \ninvalid bitmap size: %dx%d", width, height);
	// Too large a bitmap is made smaller rather than refused.
	const int max = maxTextureSize();
	initTarget(std::min(width, max), std::min(height, max));
	clear();
}

// Takes the decoded surface, in the bitmaps' pixel format and within the size limit (freed on
// every path), into a new target.
void Bitmap::loadSurface(SDL_Surface *surface)
{
	try
	{
		initTarget(surface->w, surface->h);
	}
	catch (...)
	{
		SDL_FreeSurface(surface);
		throw;
	}
	gl.BindTexture(GL_TEXTURE_2D, p->target.texture);
	gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
	// The converted surface has no row padding (4 bytes a pixel), so the pitch is width x 4.
	gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface->pixels);
	SDL_FreeSurface(surface);
}

Bitmap::Bitmap(const char *path)
{
	BitmapOpenHandler handler(maxTextureSize());
	g_state->fileSystem().openWithHandler(handler, path);
	if (handler.tooLarge)
		throw Exception(Exception::SDLError, "Can't load large bitmap.");
	if (!handler.surface)
		throw Exception(Exception::SDLError, "Failed to load image '%s': %s", path, IMG_GetError());
	loadSurface(handler.surface);
}

Bitmap::Bitmap(const void *data, int size, const char *type)
{
	SDL_Surface *surface = nullptr;
	bool tooLarge = false;
	const int max = maxTextureSize();
	if (data && size > 0)
	{
		// Through a game stream, which reads zeros past the end rather than leaving stale bytes.
		SDL_RWops ops;
		ForwardRWops::fill(ops, SDL_RWFromConstMem(data, size), false);
		surface = loadImage(ops, type, max, tooLarge);
		SDL_RWclose(&ops);
	}
	if (tooLarge)
		throw Exception(Exception::SDLError, "Failed to load large bitmap.\nMax Size Supported: %dx%d", max, max);
	if (!surface)
		throw Exception(Exception::SDLError, "Failed to load image from memory.");
	loadSurface(surface);
}

Bitmap::Bitmap(const Bitmap &other) : Disposable()
{
	initTarget(other.width(), other.height());
	clear();
	blt(0, 0, other, other.rect(), 255);
}

Bitmap::~Bitmap() { dispose(); }

void Bitmap::disposeNative()
{
	delete p;
	p = nullptr;
}

// -- queries --------------------------------------------------------------------------------------

int Bitmap::width() const
{
	checkDisposed();
	return p->target.width;
}

int Bitmap::height() const
{
	checkDisposed();
	return p->target.height;
}

IntRect Bitmap::rect() const
{
	checkDisposed();
	return IntRect{0, 0, p->target.width, p->target.height};
}

Font &Bitmap::font() const
{
	checkDisposed();
	// Only an engine built without fonts (some tests) leaves a bitmap without one.
	if (!p->font)
		throw Exception(Exception::ZEPHError, "bitmap has no font");
	return *p->font;
}

const PooledTarget &Bitmap::target() const
{
	static const PooledTarget none;
	return p ? p->target : none;
}

void Bitmap::bindTexture(ShaderBase &shader) const
{
	const PooledTarget &t = target();
	gl.BindTexture(GL_TEXTURE_2D, t.texture);
	shader.setTexSizeInv(Vec2i{t.width, t.height});
}

void Bitmap::attachFont(Font *font)
{
	if (p)
		p->font = font;
}

void Bitmap::setFont(const Font &font)
{
	if (p && p->font)
		*p->font = font;
}

// -- drawing --------------------------------------------------------------------------------------

void Bitmap::clear()
{
	checkDisposed();
	GLStateCache &state = g_state->glState();
	p->bindFramebuffer();
	// A clear obeys the scissor: a box left on by other drawing must not spare part of the image.
	state.scissorTest.saveAndSet(false);
	state.clearColor.saveAndSet(Vec4{0, 0, 0, 0});
	gl.Clear(GL_COLOR_BUFFER_BIT);
	state.clearColor.restore();
	state.scissorTest.restore();
	p->changedOnGpu();
}

void Bitmap::fillRect(const IntRect &rect, const Vec4 &color)
{
	checkDisposed();
	if (rect.isEmpty())
		return;
	GLStateCache &state = g_state->glState();
	p->bindFramebuffer();
	state.scissorTest.saveAndSet(true);
	state.scissorBox.saveAndSet(rect);
	state.clearColor.saveAndSet(color);
	gl.Clear(GL_COLOR_BUFFER_BIT);
	state.clearColor.restore();
	state.scissorBox.restore();
	state.scissorTest.restore();
	p->changedOnGpu();
}

void Bitmap::clearRect(const IntRect &rect) { fillRect(rect, Vec4{0, 0, 0, 0}); }

void Bitmap::gradientFillRect(const IntRect &rect, const Vec4 &c1, const Vec4 &c2, bool vertical)
{
	checkDisposed();
	if (rect.isEmpty())
		return;
	SimpleColorShader &shader = g_state->shaders().simpleColor;
	shader.bind();
	shader.setTranslation(Vec2i{0, 0});

	Quad &quad = g_state->globalQuad();
	quad.setTexPosRect(toRectF(rect), toRectF(rect));
	// Corners top-left, top-right, bottom-right, bottom-left.
	quad.vert[0].color = c1;
	quad.vert[1].color = vertical ? c1 : c2;
	quad.vert[2].color = c2;
	quad.vert[3].color = vertical ? c2 : c1;
	quad.dirty = true;
	p->drawIntoSelf(shader, quad);
	quad.setColor(Vec4{1, 1, 1, 1});
	p->changedOnGpu();
}

void Bitmap::blt(int x, int y, const Bitmap &source, const IntRect &sourceRect, int opacity)
{
	checkDisposed();
	if (sourceRect.isEmpty() || source.isDisposed())
		return;
	// blt never scales: the destination has the source area's size, and stretchBlt clips both.
	stretchBlt(IntRect{x, y, sourceRect.width, sourceRect.height}, source, sourceRect, opacity);
}

void Bitmap::stretchBlt(const IntRect &dst, const Bitmap &source, const IntRect &sourceRect, int opacity)
{
	checkDisposed();
	if (sourceRect.width < 1 || sourceRect.height < 1 || dst.width < 1 || dst.height < 1 || source.isDisposed() ||
	    opacity <= 0)
		return;

	const PooledTarget &srcTarget = source.p->target;
	const float scaleX = float(dst.width) / sourceRect.width;
	const float scaleY = float(dst.height) / sourceRect.height;
	RectF s = toRectF(sourceRect), d = toRectF(dst);

	// Cut the source area to the source image, moving the destination with it, so that nothing
	// outside the image is sampled (it would smear the edge pixels).
	cutAxis(s.x, s.width, d.x, d.width, scaleX, 0, float(srcTarget.width));
	cutAxis(s.y, s.height, d.y, d.height, scaleY, 0, float(srcTarget.height));
	if (s.width <= 0 || s.height <= 0)
		return;

	// Drawing a bitmap onto itself would sample the texture being drawn into: copy the source
	// area out first.
	PooledTarget selfCopy;
	const PooledTarget *sampled = &srcTarget;
	if (&source == this)
	{
		const IntRect area = coveringBox(s, srcTarget.width, srcTarget.height);
		selfCopy = g_state->targetPool().request(area.width, area.height);
		bindBlitTarget(selfCopy);
		bindBlitSource(srcTarget);
		blitAreaAt(area, Vec2i{0, 0});
		endBlit();
		sampled = &selfCopy;
		s.x -= area.x;
		s.y -= area.y;
	}

	const GLuint texture = sampled->texture;
	const bool drawn = p->compose([texture] { gl.BindTexture(GL_TEXTURE_2D, texture); },
	                              Vec2i{sampled->width, sampled->height}, s, d, std::min(opacity, 255) / 255.0f);
	if (selfCopy.exists())
		g_state->targetPool().release(selfCopy);
	if (drawn)
		p->changedOnGpu();
}

void Bitmap::hueChange(int degrees)
{
	checkDisposed();
	const int h = ((degrees % 360) + 360) % 360;
	if (h == 0)
		return;
	const int w = p->target.width, ht = p->target.height;
	PooledTarget next = g_state->targetPool().request(w, ht);

	Quad &quad = g_state->globalQuad();
	quad.setTexPosRect(RectF{0, 0, float(w), float(ht)}, RectF{0, 0, float(w), float(ht)});
	quad.setColor(Vec4{1, 1, 1, 1});
	HueShader &shader = g_state->shaders().hue;
	shader.bind();
	shader.setHueAdjust(h / 360.0f);

	gl.BindFramebuffer(GL_FRAMEBUFFER, next.framebuffer);
	g_state->glState().viewport.saveAndSet(IntRect{0, 0, w, ht});
	shader.refreshProjection();
	bindTexture(shader);
	BitmapPrivate::drawQuadNoBlend(quad);
	BitmapPrivate::popViewport();
	gl.BindTexture(GL_TEXTURE_2D, 0);

	p->replaceTarget(next);
	p->changedOnGpu();
}

void Bitmap::blur()
{
	checkDisposed();
	const int w = p->target.width, h = p->target.height;
	Quad &quad = g_state->globalQuad();
	quad.setTexPosRect(RectF{0, 0, float(w), float(h)}, RectF{0, 0, float(w), float(h)});
	quad.setColor(Vec4{1, 1, 1, 1});
	PooledTarget temp = g_state->targetPool().request(w, h);

	GLStateCache &state = g_state->glState();
	state.blend.saveAndSet(false);
	state.viewport.saveAndSet(IntRect{0, 0, w, h});

	BlurShader &blurShader = g_state->shaders().blur;
	gl.BindTexture(GL_TEXTURE_2D, p->target.texture);
	gl.BindFramebuffer(GL_FRAMEBUFFER, temp.framebuffer);
	blurShader.hPass.bind();
	blurShader.hPass.setTexSizeInv(Vec2i{w, h});
	blurShader.hPass.refreshProjection();
	quad.draw();

	gl.BindTexture(GL_TEXTURE_2D, temp.texture);
	p->bindFramebuffer();
	blurShader.vPass.bind();
	blurShader.vPass.setTexSizeInv(Vec2i{w, h});
	blurShader.vPass.refreshProjection();
	quad.draw();

	state.viewport.restore();
	state.blend.restore();
	g_state->targetPool().release(temp);
	p->changedOnGpu();
}

void Bitmap::radialBlur(int angle, int division)
{
	checkDisposed();
	const int n = std::clamp(division, 2, 100);
	const int a = std::clamp(angle, 0, 359);
	const int w = p->target.width, h = p->target.height;

	// One pass that averages all n rotations in float (the program filters and sums them itself):
	// accumulating n draws of 1/n each in the 8-bit target would lose most of the colour, and
	// weighting the colours by their alpha keeps semi-transparent pixels from darkening.
	PooledTarget next = g_state->targetPool().request(w, h);
	RadialBlurShader &shader = g_state->shaders().radialBlur;
	shader.bind();
	shader.setRotations(n, float(a) / (n - 1), -a / 2.0f);

	Quad &quad = g_state->globalQuad();
	quad.setTexPosRect(RectF{0, 0, float(w), float(h)}, RectF{0, 0, float(w), float(h)});
	quad.setColor(Vec4{1, 1, 1, 1});
	gl.BindFramebuffer(GL_FRAMEBUFFER, next.framebuffer);
	g_state->glState().viewport.saveAndSet(IntRect{0, 0, w, h});
	shader.refreshProjection();
	bindTexture(shader);
	BitmapPrivate::drawQuadNoBlend(quad);
	BitmapPrivate::popViewport();

	p->replaceTarget(next);
	p->changedOnGpu();
}

// -- pixels ---------------------------------------------------------------------------------------

SDL_Surface *Bitmap::pixelSurface()
{
	checkDisposed();
	if (!p->surface)
		p->readBack();
	return p->surface;
}

Color Bitmap::getPixel(int x, int y)
{
	SDL_Surface *s = pixelSurface();
	x = std::clamp(x, 0, p->target.width - 1);
	y = std::clamp(y, 0, p->target.height - 1);
	uint32_t pixel;
	memcpy(&pixel, static_cast<uint8_t *>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, 4);
	const SDL_PixelFormat *f = p->format;
	return Color((pixel & f->Rmask) >> f->Rshift, (pixel & f->Gmask) >> f->Gshift, (pixel & f->Bmask) >> f->Bshift,
	             (pixel & f->Amask) >> f->Ashift);
}

void Bitmap::setPixel(int x, int y, const Color &color)
{
	checkDisposed();
	if (x < 0 || y < 0 || x >= p->target.width || y >= p->target.height)
		return;
	const SDL_Color c = color.toSDLColor();
	const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
	gl.BindTexture(GL_TEXTURE_2D, p->target.texture);
	gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
	gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
	gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
	if (p->surface)
	{
		const uint32_t pixel = SDL_MapRGBA(p->format, c.r, c.g, c.b, c.a);
		memcpy(static_cast<uint8_t *>(p->surface->pixels) + size_t(y) * p->surface->pitch + size_t(x) * 4, &pixel, 4);
	}
	changed.emit();
}

void Bitmap::uploadSurface(bool finish)
{
	checkDisposed();
	if (!p->surface)
		return;
	gl.BindTexture(GL_TEXTURE_2D, p->target.texture);
	gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
	gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p->target.width, p->target.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
	              p->surface->pixels);
	if (finish)
		p->changedOnGpu();
}

void Bitmap::markDrawn()
{
	checkDisposed();
	p->changedOnGpu();
}

namespace
{
// A write-only stream that appends to `bytes`; closing it frees the record, not the bytes.
SDL_RWops *growingMemoryStream(std::vector<char> &bytes)
{
	SDL_RWops *ops = SDL_AllocRW();
	if (!ops)
		return nullptr;
	ops->size = [](SDL_RWops *o) { return Sint64(static_cast<std::vector<char> *>(o->hidden.unknown.data1)->size()); };
	ops->seek = [](SDL_RWops *o, Sint64 offset, int whence) -> Sint64 {
		// Encoders ask where they are; only that is answered.
		const auto *v = static_cast<std::vector<char> *>(o->hidden.unknown.data1);
		return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? Sint64(v->size())
		                                                                       : SDL_SetError("Stream cannot seek");
	};
	ops->read = [](SDL_RWops *, void *, size_t, size_t) -> size_t { return 0; };
	ops->write = [](SDL_RWops *o, const void *data, size_t size, size_t count) -> size_t {
		auto *v = static_cast<std::vector<char> *>(o->hidden.unknown.data1);
		size_t bytes;
		if (__builtin_mul_overflow(size, count, &bytes))
			return 0;
		v->insert(v->end(), static_cast<const char *>(data), static_cast<const char *>(data) + bytes);
		return count;
	};
	ops->close = [](SDL_RWops *o) {
		SDL_FreeRW(o);
		return 0;
	};
	ops->hidden.unknown.data1 = &bytes;
	return ops;
}
} // namespace

void Bitmap::savePng(const char *path)
{
	checkDisposed();
	if (!path)
		return;
	SDL_Surface *s = pixelSurface();
	std::vector<char> png;
	SDL_RWops *out = growingMemoryStream(png);
	const bool encoded = out && IMG_SavePNG_RW(s, out, 1) == 0;
	if (!encoded)
		throw Exception(Exception::SDLError, "Failed to save '%s': %s", path, IMG_GetError());
	if (const int err = replaceFile(path, png.data(), png.size()))
		throw Exception(Exception::SDLError, "Failed to save '%s': %s", path, strerror(err));
}

// -- text -----------------------------------------------------------------------------------------

namespace
{
// A surface no larger than `max` on either side: longer text is scaled down on the CPU (it is
// squeezed into its rectangle anyway) rather than uploaded past what the GPU can hold.
SDL_Surface *fitTextureSize(SDL_Surface *surface, int max)
{
	if (surface->w <= max && surface->h <= max)
		return surface;
	SDL_Surface *fitted = SDL_CreateRGBSurfaceWithFormat(0, std::min(surface->w, max), std::min(surface->h, max), 32,
	                                                     SDL_PIXELFORMAT_ABGR8888);
	if (fitted)
	{
		SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
		SDL_BlitScaled(surface, nullptr, fitted, nullptr);
	}
	SDL_FreeSurface(surface);
	return fitted;
}

// A line whose whole rendering (effects included) would take more pixels than this is drawn
// glyph by glyph, only where it can be seen. Ordinary text stays far below it.
constexpr int64_t MaxWholeLinePixels = int64_t(4) << 20;

// Lines up to this wide are measured by SDL_ttf itself, exactly as it renders them.
constexpr int64_t MaxMeasuredWidth = int64_t(1) << 24;

// Walks the line's glyphs once: refuses a glyph whose box is out of proportion with the size, or
// that lies or advances that far from its pen (a glyph is rendered on a surface from the pen to
// the farther of its box and its advance: either way rasterising it would cost gigabytes), and
// returns the line's extent.
LineExtent checkedLineExtent(TTF_Font *ttf, const std::string &text, const Font &font)
{
	const int limit = FontCache::maxExtent(font.size());
	return layOutLine(ttf, text, [&](const GlyphPlace &g) {
		const int w = g.maxX - g.minX, h = g.maxY - g.minY;
		if (w > limit || h > limit)
			throw Exception(Exception::SDLError,
			                "Font \"%s\" at size %d: glyph U+%04X of %d x %d pixels is out of proportion",
			                font.name().c_str(), font.size(), g.codepoint, w, h);
		int64_t reach = 0;
		for (const int v : {g.minX, g.maxX, g.minY, g.maxY, g.advance})
			reach = std::max(reach, std::abs(int64_t(v)));
		if (reach > limit)
			throw Exception(
			    Exception::SDLError,
			    "Font \"%s\" at size %d: glyph U+%04X reaching %lld pixels from its pen is out of proportion",
			    font.name().c_str(), font.size(), g.codepoint, (long long)reach);
		return true;
	});
}
} // namespace

void Bitmap::drawText(const IntRect &rect, const char *text, int align)
{
	checkDisposed();
	const std::string s = flattenLineBreaks(text);
	// A rectangle without width has no room: squeezing into it would draw nothing or mirror.
	if (s.empty() || s == " " || rect.width <= 0)
		return;

	Font &font = this->font();
	TextStyle style{font.ttfFont(), {}, {}, font.pixel(), font.shadow(), font.outline(), p->format, font.size()};
	const Color &fontColor = font.color();
	style.color = SDL_Color{Color::componentByte(fontColor.red()), Color::componentByte(fontColor.green()),
	                        Color::componentByte(fontColor.blue()), 255};
	const Color &out = font.outColor();
	style.outColor = SDL_Color{Color::componentByte(out.red()), Color::componentByte(out.green()),
	                           Color::componentByte(out.blue()), 255};
	const float opacity = float(Color::clampComponent(fontColor.alpha(), 0, 255) / 255.0);

	const LineExtent extent = checkedLineExtent(style.ttf, s, font);
	const int grow = (style.shadow ? 1 : 0) + (style.outline ? 2 : 0);
	if ((extent.width + grow) * (int64_t(extent.height) + grow) > MaxWholeLinePixels)
	{
		drawLargeText(rect, style, s, extent.width + grow, TTF_FontHeight(style.ttf), opacity, align);
		return;
	}
	int textHeight = 0;
	SDL_Surface *surface = renderStyledLine(style, s, textHeight);
	if (surface)
		drawTextSurface(rect, surface, textHeight, opacity, !style.pixel, align);
}

// A line too large to render whole: the part of it that lands in the bitmap is sampled glyph by
// glyph at the bitmap's resolution (nearest column of the squeezed line) and composed 1:1.
void Bitmap::drawLargeText(const IntRect &rect, const TextStyle &style, const std::string &text, int64_t lineWidth,
                           int textHeight, float opacity, int align)
{
	const int64_t lineHeight = int64_t(textHeight) + (style.shadow ? 1 : 0) + (style.outline ? 2 : 0);
	// The same placement as drawTextSurface, in 64 bits.
	int64_t x = rect.x;
	if (align == 1)
		x = rect.x + (rect.width - lineWidth) / 2;
	else if (align == 2)
		x = int64_t(rect.x) + rect.width - lineWidth;
	const int64_t x0 = std::max<int64_t>(x, rect.x);
	const int64_t y0 = int64_t(rect.y) + (int64_t(rect.height) - textHeight) / 2;
	const double squeeze = std::min(1.0, double(rect.width) / double(lineWidth));

	const int64_t left = std::max<int64_t>(x0, 0);
	const int64_t right = std::min<int64_t>(x0 + int64_t(std::ceil(double(lineWidth) * squeeze)), width());
	const int64_t top = std::max<int64_t>(y0, 0);
	const int64_t bottom = std::min<int64_t>(y0 + lineHeight, height());
	if (right <= left || bottom <= top)
		return;
	SDL_Surface *surface =
	    sampleLine(style, text, double(left - x0), squeeze, int(right - left), int(top - y0), int(bottom - top));
	if (surface)
		composeTextSurface(surface, RectF{float(left), float(top), float(right - left), float(bottom - top)}, opacity,
		                   false);
}

// Places, squeezes and composes a rendered text surface; frees it.
void Bitmap::drawTextSurface(const IntRect &rect, SDL_Surface *surface, int textHeight, float opacity, bool smooth,
                             int align)
{
	const int tw = surface->w, th = surface->h;
	if (tw <= 0 || th <= 0)
	{
		SDL_FreeSurface(surface);
		return;
	}
	// In 64 bits: a rectangle at the end of the int range must not wrap round to the bitmap.
	int64_t x = rect.x;
	if (align == 1)
		x = rect.x + (int64_t(rect.width) - tw) / 2;
	else if (align == 2)
		x = int64_t(rect.x) + rect.width - tw;
	// Text wider than its rectangle starts at the left edge whatever the alignment.
	const int64_t x0 = std::max<int64_t>(x, rect.x);
	const int64_t y0 = rect.y + (int64_t(rect.height) - textHeight) / 2;
	const float squeeze = std::min(1.0f, float(rect.width) / float(tw));
	const RectF d{float(x0), float(y0), float(tw) * squeeze, float(th)};

	// The upload texture grows in powers of two and must keep a spare row and column.
	int limit = 1;
	while (limit * 2 <= maxTextureSize())
		limit *= 2;
	surface = fitTextureSize(surface, limit - 1);
	if (!surface)
		return;
	composeTextSurface(surface, d, opacity, smooth);
}

// Uploads a text surface, frees it and composes it at `d`.
void Bitmap::composeTextSurface(SDL_Surface *surface, const RectF &d, float opacity, bool smooth)
{
	const int sw = surface->w, sh = surface->h;
	const Vec2i upload = g_state->ensureUploadTextureSize(sw + 1, sh + 1);
	g_state->bindUploadTexture();
	gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
	gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, surface->pixels);
	SDL_FreeSurface(surface);
	// A transparent column and row beside the text: filtering at its edge (squeezed text is
	// sampled between texels) then blends with nothing, not with what earlier text left there.
	static std::vector<uint8_t> blank; // render thread only; grows to the longest side seen
	blank.resize(std::max(blank.size(), size_t(std::max(sw, sh) + 1) * 4), 0);
	gl.TexSubImage2D(GL_TEXTURE_2D, 0, sw, 0, 1, sh + 1, GL_RGBA, GL_UNSIGNED_BYTE, blank.data());
	gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, sh, sw + 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, blank.data());
	setTextureFilter(smooth ? GL_LINEAR : GL_NEAREST);

	if (p->compose([] { g_state->bindUploadTexture(); }, upload, RectF{0, 0, float(sw), float(sh)}, d, opacity))
		p->changedOnGpu();
}

IntRect Bitmap::textSize(const char *text)
{
	Font &font = this->font();
	TTF_Font *ttf = font.ttfFont();
	const std::string s = flattenLineBreaks(text);
	// SDL_ttf measures in 26.6 fixed point, which wraps past 2^25 pixels (and grows slow on the
	// way there): a line that long is measured from the glyph metrics, in 64 bits.
	const LineExtent extent = layOutLine(ttf, s);
	if (extent.width > MaxMeasuredWidth)
		return IntRect{0, 0, int(std::min<int64_t>(extent.width, INT_MAX)), extent.height};
	int w = 0, h = 0;
	if (TTF_SizeUTF8(ttf, s.c_str(), &w, &h) != 0)
		return IntRect{};
	// A lone italic glyph leans past its box; its advance is what a caller lays out by.
	const auto [codepoint, length] = decodeFirstUtf8(s.c_str());
	if (font.italic() && length > 0 && length == s.size())
	{
		int advance = 0;
		if (TTF_GlyphMetrics(ttf, Uint16(codepoint), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
			w = advance;
	}
	return IntRect{0, 0, w, h};
}
