#include "render/bitmap/TextRaster.h"

#include "render/image/ImageLoad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

std::string flattenLineBreaks(const char *text)
{
	std::string s = text ? text : "";
	for (char &c : s)
		if (c == '\r' || c == '\n')
			c = ' ';
	return s;
}

std::pair<unsigned, size_t> decodeFirstUtf8(const char *text)
{
	const auto *b = reinterpret_cast<const unsigned char *>(text ? text : "");
	if (b[0] == 0)
		return {0xFFFF, 0};
	if (b[0] < 0x80)
		return {b[0], 1};
	if (b[0] >= 0xC0 && b[0] <= 0xDF && b[1] != 0)
		return {((b[0] << 6) & 0x7FFu) | (b[1] & 0x3Fu), 2};
	if (b[0] >= 0xE0 && b[1] != 0 && b[2] != 0)
		return {((b[0] << 12) & 0xFFFFu) | ((b[1] << 6) & 0xFFFu) | (b[2] & 0x3Fu), 3};
	return {0xFFFF, 0};
}

namespace
{
uint32_t pixelAt(const SDL_Surface *s, int x, int y)
{
	uint32_t v;
	memcpy(&v, static_cast<const uint8_t *>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4, 4);
	return v;
}

uint8_t alphaOf(uint32_t pixel, const SDL_PixelFormat *f)
{
	return static_cast<uint8_t>((pixel & f->Amask) >> f->Ashift);
}

uint8_t unitToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }
} // namespace

SDL_Surface *applyTextShadow(SDL_Surface *src, const SDL_PixelFormat *f, SDL_Color color)
{
	const int w = src->w, h = src->h;
	SDL_Surface *dst = SDL_CreateRGBSurface(0, w + 1, h + 1, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
	if (!dst)
	{
		SDL_FreeSurface(src);
		return nullptr;
	}
	SDL_LockSurface(src);
	for (int i = 0; i <= h; ++i)
	{
		auto *row =
		    reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(dst->pixels) + static_cast<size_t>(i) * dst->pitch);
		for (int j = 0; j <= w; ++j)
		{
			const uint32_t s = (i < h && j < w) ? pixelAt(src, j, i) : 0;
			if (i == 0 || j == 0)
			{
				row[j] = s;
				continue;
			}
			// The shadow: black with the alpha of the text pixel one up and one left.
			const uint32_t d = pixelAt(src, j - 1, i - 1) & f->Amask;
			if (i == h || j == w)
			{
				row[j] = d;
				continue;
			}
			const uint8_t sa = alphaOf(s, f), da = alphaOf(d, f);
			if (sa == 255 || da == 0)
			{
				row[j] = s;
				continue;
			}
			const float fa = sa / 255.0f;
			const float out = (da / 255.0f) * (1 - fa) + fa;
			const float k = fa / out;
			row[j] = SDL_MapRGBA(f, unitToByte(color.r / 255.0f * k), unitToByte(color.g / 255.0f * k),
			                     unitToByte(color.b / 255.0f * k), unitToByte(out));
		}
	}
	SDL_UnlockSurface(src);
	SDL_FreeSurface(src);
	return dst;
}

void composeOutline(SDL_Surface *outline, SDL_Surface *text)
{
	SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
	SDL_Rect to{1, 1, text->w, text->h};
	SDL_UpperBlit(text, nullptr, outline, &to);
	SDL_FreeSurface(text);
}

namespace
{
SDL_Surface *renderLine(TTF_Font *ttf, const std::string &text, SDL_Color color, bool pixel)
{
	return toABGR8888(pixel ? TTF_RenderUTF8_Solid(ttf, text.c_str(), color)
	                        : TTF_RenderUTF8_Blended(ttf, text.c_str(), color));
}

// The outline pass sets a width on the face that every font of that family and size shares, so
// it is put back on every way out, a failed render or a throw included.
struct OutlineScope
{
	TTF_Font *ttf;
	explicit OutlineScope(TTF_Font *ttf) : ttf(ttf) { TTF_SetFontOutline(ttf, 1); }
	~OutlineScope() { TTF_SetFontOutline(ttf, 0); }
};
} // namespace

SDL_Surface *renderStyledLine(const TextStyle &style, const std::string &text, int &plainHeight)
{
	SDL_Surface *surface = renderLine(style.ttf, text, style.color, style.pixel);
	if (!surface)
		return nullptr;
	plainHeight = surface->h;
	if (style.shadow)
	{
		surface = applyTextShadow(surface, style.format, style.color);
		if (!surface)
			return nullptr;
	}
	if (style.outline)
	{
		SDL_Surface *outline;
		{
			OutlineScope scope(style.ttf);
			outline = renderLine(style.ttf, text, style.outColor, style.pixel);
		}
		// Without an outline surface the text is still drawn, only without its outline.
		if (outline)
		{
			composeOutline(outline, surface);
			surface = outline;
		}
	}
	return surface;
}

unsigned nextCodepoint(const std::string &text, size_t &pos)
{
	const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
	const unsigned lead = byte(pos++);
	if (lead < 0x80)
		return lead;
	int following;
	unsigned cp;
	if (lead >= 0xC2 && lead <= 0xDF)
		following = 1, cp = lead & 0x1F;
	else if (lead >= 0xE0 && lead <= 0xEF)
		following = 2, cp = lead & 0x0F;
	else if (lead >= 0xF0 && lead <= 0xF4)
		following = 3, cp = lead & 0x07;
	else
		return 0xFFFD;
	for (int i = 0; i < following; ++i)
	{
		if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80)
			return 0xFFFD;
		cp = (cp << 6) | (byte(pos++) & 0x3F);
	}
	return cp;
}

namespace
{
std::string encodeUtf8(unsigned cp)
{
	std::string s;
	if (cp < 0x80)
		s += char(cp);
	else if (cp < 0x800)
		s += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
	else if (cp < 0x10000)
		s += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
	else
		s += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
		      char(0x80 | (cp & 0x3F))};
	return s;
}

// What bold adds to a glyph's advance in its metrics but not to the pen when SDL_ttf lays a line
// out: measured on the glyph itself, as its advance in a pair of it.
int boldOverhang(TTF_Font *ttf, unsigned codepoint, int styledAdvance)
{
	const std::string one = encodeUtf8(codepoint);
	int w1 = 0, w2 = 0;
	if (TTF_SizeUTF8(ttf, one.c_str(), &w1, nullptr) != 0 || TTF_SizeUTF8(ttf, (one + one).c_str(), &w2, nullptr) != 0)
		return 0;
	return std::max(0, styledAdvance - (w2 - w1));
}
} // namespace

LineExtent layOutLine(TTF_Font *ttf, const std::string &text, const std::function<bool(const GlyphPlace &)> &visit)
{
	int64_t pen = 0, left = 0, right = 0;
	int top = TTF_FontAscent(ttf), bottom = TTF_FontDescent(ttf);
	unsigned previous = 0;
	std::optional<int> overhang;
	for (size_t pos = 0; pos < text.size();)
	{
		GlyphPlace g{nextCodepoint(text, pos), 0, 0, 0, 0, 0, 0};
		if (TTF_GlyphMetrics32(ttf, g.codepoint, &g.minX, &g.maxX, &g.minY, &g.maxY, &g.advance) != 0)
			continue;
		if (!overhang)
			overhang = (TTF_GetFontStyle(ttf) & TTF_STYLE_BOLD) ? boldOverhang(ttf, g.codepoint, g.advance) : 0;
		g.advance -= *overhang;
		if (previous)
			pen += TTF_GetFontKerningSizeGlyphs32(ttf, previous, g.codepoint);
		g.pen = pen;
		left = std::min(left, pen + std::min(0, g.minX));
		right = std::max(right, pen + std::max(g.maxX, g.advance));
		top = std::max(top, g.maxY);
		bottom = std::min(bottom, g.minY);
		if (visit && !visit(g))
			break;
		pen += g.advance;
		previous = g.codepoint;
	}
	return LineExtent{right - left, std::max(TTF_FontHeight(ttf), top - bottom)};
}

namespace
{
// The glyphs one sampling has rendered, each alone with the line's effects; all are dropped at
// once when they hold too many bytes, so a long line of distinct large glyphs stays bounded.
class GlyphSurfaces
{
public:
	explicit GlyphSurfaces(const TextStyle &style) : style(style) {}
	~GlyphSurfaces() { clear(); }
	GlyphSurfaces(const GlyphSurfaces &) = delete;
	GlyphSurfaces &operator=(const GlyphSurfaces &) = delete;

	// Null when the glyph cannot be rendered (and it is not tried again).
	SDL_Surface *get(unsigned codepoint)
	{
		if (auto known = surfaces.find(codepoint); known != surfaces.end())
			return known->second;
		if (bytes > MaxBytes)
			clear();
		int plainHeight = 0;
		SDL_Surface *s = renderStyledLine(style, encodeUtf8(codepoint), plainHeight);
		if (s && s->format->format != SDL_PIXELFORMAT_ABGR8888)
		{
			SDL_FreeSurface(s);
			s = nullptr;
		}
		if (s)
			bytes += size_t(s->pitch) * size_t(s->h);
		return surfaces[codepoint] = s;
	}

private:
	static constexpr size_t MaxBytes = size_t(32) << 20;

	void clear()
	{
		for (auto &entry : surfaces)
			SDL_FreeSurface(entry.second);
		surfaces.clear();
		bytes = 0;
	}

	const TextStyle &style;
	std::unordered_map<unsigned, SDL_Surface *> surfaces;
	size_t bytes = 0;
};

// Keeps, for each pixel of column `dx` of `dst` (from its top), the more opaque of it and the pixel
// of column `sx` of `src` from row `sy` (both ABGR8888); `src` holds the line at `scale` of its
// size, so dst row i samples its row (sy + i) * scale. Of the samples of a squeezed column the
// strongest wins, so thin strokes squeezed between samples still show; where two glyphs overlap
// the stronger shows (SDL_ttf adds them up: only those few pixels differ from the whole line).
void sampleColumn(const SDL_Surface *src, int sx, int sy, double scale, SDL_Surface *dst, int dx)
{
	for (int i = 0; i < dst->h; ++i)
	{
		const int row = scale == 1 ? sy + i : int((sy + i) * scale);
		if (row >= src->h)
			break;
		const auto *s = static_cast<const uint8_t *>(src->pixels) + size_t(row) * src->pitch + size_t(sx) * 4;
		auto *d = static_cast<uint8_t *>(dst->pixels) + size_t(i) * dst->pitch + size_t(dx) * 4;
		if (s[3] > d[3])
			memcpy(d, s, 4);
	}
}

// A glyph of the line with a sample on it, and where its box starts on the line's surface.
struct SampledGlyph
{
	unsigned codepoint;
	double left;
	int first, end; // the first sample on it and the one past its box
};

// Each distinct glyph costs a rendering of its own, however small: past this many a squeezed line
// is sampled once a column, not a few times.
constexpr size_t MaxSampledGlyphs = 512;

// Keeps the glyphs under the samples `first` + n * `stride`, each from the first such sample.
void keepEvery(std::vector<SampledGlyph> &glyphs, int first, int stride)
{
	std::vector<SampledGlyph> kept;
	for (SampledGlyph g : glyphs)
	{
		g.first += ((first - g.first) % stride + stride) % stride;
		if (g.first < g.end)
			kept.push_back(g);
	}
	glyphs.swap(kept);
}

constexpr double PerGlyphWork = 50e3;

size_t distinctGlyphs(const std::vector<SampledGlyph> &glyphs)
{
	std::unordered_set<unsigned> distinct;
	for (const SampledGlyph &g : glyphs)
		distinct.insert(g.codepoint);
	return distinct.size();
}

// What rendering `glyphs` (each distinct one once) costs, in pixels written: the box of each in
// the line's height, twice with the outline, and SDL_ttf's fake bold widens every row of it step
// by step, a step for about every 64 points of size. A rendering costs some pixels' worth however
// small its glyph.
double renderWork(const TextStyle &style, const std::vector<SampledGlyph> &glyphs, int size, int grow)
{
	std::unordered_set<unsigned> seen;
	double work = 0;
	const double height = TTF_FontHeight(style.ttf) + grow;
	const double factor =
	    (style.outline ? 2 : 1) * ((TTF_GetFontStyle(style.ttf) & TTF_STYLE_BOLD) ? 1 + size / 64.0 : 1);
	for (const SampledGlyph &g : glyphs)
	{
		int minX = 0, maxX = 0, advance = 0;
		if (!seen.insert(g.codepoint).second ||
		    TTF_GlyphMetrics32(style.ttf, g.codepoint, &minX, &maxX, nullptr, nullptr, &advance) != 0)
			continue;
		work += (std::max(maxX, advance) - std::min(0, minX) + grow) * height * factor + PerGlyphWork;
	}
	return work;
}

// Past this many pixels of glyph rendering a sampling renders its glyphs smaller: a few of the
// largest bold glyphs, or some tens of plain ones, take a fraction of a second.
// One bold glyph at the largest size stays within it, so a line seen one glyph at a time is drawn
// as those glyphs are drawn alone.
constexpr double MaxRenderWork = 64e6;
constexpr int MinReducedSize = 6;

// The point size at which the glyphs of one sampling are rendered within the work bound.
int reducedSize(const TextStyle &style, const std::vector<SampledGlyph> &glyphs, int grow)
{
	if (style.size <= MinReducedSize)
		return style.size;
	const double work = renderWork(style, glyphs, style.size, grow);
	if (work <= MaxRenderWork)
		return style.size;
	const bool bold = TTF_GetFontStyle(style.ttf) & TTF_STYLE_BOLD;
	const double fixed = PerGlyphWork * double(distinctGlyphs(glyphs));
	const auto workAt = [&](int size) {
		const double r = double(size) / style.size;
		return fixed + (work - fixed) * r * r * (bold ? (1 + size / 64.0) / (1 + style.size / 64.0) : 1);
	};
	int size = style.size;
	while (size > MinReducedSize && workAt(size) > MaxRenderWork)
		size = std::max(MinReducedSize, int(size * 0.9));
	return size;
}

// Sets the face to another point size for a while and back (the face is shared).
class FaceSizeScope
{
public:
	FaceSizeScope(TTF_Font *ttf, int from, int to) : ttf(to != from ? ttf : nullptr), from(from)
	{
		if (this->ttf && TTF_SetFontSize(ttf, to) != 0)
			this->ttf = nullptr;
	}
	~FaceSizeScope()
	{
		if (ttf)
			TTF_SetFontSize(ttf, from);
	}
	FaceSizeScope(const FaceSizeScope &) = delete;
	FaceSizeScope &operator=(const FaceSizeScope &) = delete;
	bool changed() const { return ttf; }

private:
	TTF_Font *ttf;
	int from;
};
} // namespace

SDL_Surface *sampleLine(const TextStyle &style, const std::string &text, double firstColumn, double squeeze,
                        int columns, int firstRow, int rows)
{
	SDL_Surface *out = SDL_CreateRGBSurfaceWithFormat(0, columns, rows, 32, SDL_PIXELFORMAT_ABGR8888);
	if (!out)
		return nullptr;
	// Clear pixels keep the colour that the whole line's clear pixels have (blending reads it).
	const SDL_Color clear = style.outline ? style.outColor : style.color;
	SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, clear.r, clear.g, clear.b, 0));
	// The outline makes each glyph's surface (like the whole line's) one pixel larger on every
	// side, the shadow one more at the right and bottom.
	const int grow = (style.outline ? 2 : 0) + (style.shadow ? 1 : 0);
	// A squeezed column is sampled at a few points across the line's span under it.
	const int perColumn = squeeze < 1 ? 4 : 1;
	const int samples = columns * perColumn;
	// The first sample at or right of line position x.
	const auto sampleAt = [&](double x) { return std::ceil((x * squeeze - firstColumn) * perColumn - 0.5); };
	// The line's surface starts at the first glyph's left edge, or at the pen when that is right of it.
	std::optional<int64_t> lineLeft;
	std::vector<SampledGlyph> sampled;
	layOutLine(style.ttf, text, [&](const GlyphPlace &g) {
		if (!lineLeft)
			lineLeft = std::min(0, g.minX);
		const double left = double(g.pen + std::min(0, g.minX) - *lineLeft);
		if (sampleAt(left) >= samples)
			return false;
		const double width = std::max(g.maxX, g.advance) - std::min(0, g.minX) + grow;
		const int first = int(std::max(0.0, sampleAt(left)));
		const int end = int(std::min(double(samples), sampleAt(left + width)));
		if (first < end)
			sampled.push_back(SampledGlyph{g.codepoint, left, first, end});
		return true;
	});
	int stride = 1;
	if (perColumn > 1 && sampled.size() > MaxSampledGlyphs && distinctGlyphs(sampled) > MaxSampledGlyphs)
	{
		stride = perColumn;
		keepEvery(sampled, perColumn / 2, stride);
	}

	// Detail finer than a column is not seen: glyphs too costly to render whole are rendered
	// smaller and each of their pixels stands for several of the line's.
	const int fullHeight = TTF_FontHeight(style.ttf);
	const FaceSizeScope reduced(style.ttf, style.size,
	                            sampled.empty() ? style.size : reducedSize(style, sampled, grow));
	// Rendered pixels for each of the line's.
	const double scale = reduced.changed() && fullHeight > 0 ? double(TTF_FontHeight(style.ttf)) / fullHeight : 1;
	GlyphSurfaces glyphs(style);
	for (const SampledGlyph &g : sampled)
	{
		SDL_Surface *glyph = glyphs.get(g.codepoint);
		if (!glyph || int(firstRow * scale) >= glyph->h)
			continue;
		const int end = int(std::min(double(samples), sampleAt(g.left + glyph->w / scale)));
		for (int k = g.first; k < end; k += stride)
		{
			const double x = (firstColumn + (k + 0.5) / perColumn) / squeeze - g.left;
			const int sx = int(std::floor(scale == 1 ? x : x * scale));
			if (sx >= 0 && sx < glyph->w)
				sampleColumn(glyph, sx, firstRow, scale, out, k / perColumn);
		}
	}
	return out;
}
