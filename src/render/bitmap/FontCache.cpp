#include "render/bitmap/FontCache.h"

#include "core/base/Exception.h"
#include "core/base/RegularFile.h"

#include <strings.h>

namespace
{
// How plainly a style name says "the normal face of the family", compared without case: font
// files write "Regular", "regular", "Book", "Normal" or "Roman" for the same thing.
int regularRank(const char *style, bool faceIsPlain)
{
	if (style && strcasecmp(style, "Regular") == 0)
		return 0;
	for (const char *alias : {"Book", "Normal", "Roman"})
		if (style && strcasecmp(style, alias) == 0)
			return 1;
	// A face whose own flags say neither bold nor italic ("Light", "Medium", ...).
	return faceIsPlain ? 2 : -1;
}

// Keeps the better of two candidates: the lower rank, then the smaller path, so the choice never
// depends on the order in which a folder lists its files.
void offer(std::string &path, int &rank, const std::string &newPath, int newRank)
{
	if (path.empty() || newRank < rank || (newRank == rank && newPath < path))
	{
		path = newPath;
		rank = newRank;
	}
}

void checkSize(const std::string &name, int size)
{
	if (size < FontCache::MinFaceSize || size > FontCache::MaxFaceSize)
		throw Exception(Exception::ArgumentError, "Font \"%s\": size %d is out of range (%d to %d)", name.c_str(), size,
		                FontCache::MinFaceSize, FontCache::MaxFaceSize);
}

// The face, or a throw (after closing it) when its line is out of proportion: its height, or how
// far it reaches above or below the baseline. A line's surface spans its ascent and descent, so a
// forged descent above the baseline can make a short line height hide a line thousands of pixels
// high.
TTF_Font *checkedFace(TTF_Font *face, const std::string &name, int size)
{
	const int height = TTF_FontHeight(face);
	const int limit = FontCache::maxExtent(size);
	if (height > limit || height < 0)
	{
		TTF_CloseFont(face);
		throw Exception(Exception::SDLError, "Font \"%s\" at size %d: line height of %d pixels is out of proportion",
		                name.c_str(), size, height);
	}
	const int ascent = TTF_FontAscent(face), descent = TTF_FontDescent(face);
	if (ascent > limit || ascent < -limit || descent > limit || descent < -limit)
	{
		TTF_CloseFont(face);
		throw Exception(Exception::SDLError,
		                "Font \"%s\" at size %d: ascent of %d and descent of %d pixels are out of proportion",
		                name.c_str(), size, ascent, descent);
	}
	return face;
}

// Probe size for reading a file's names; any valid size does.
constexpr int ProbeSize = 12;
} // namespace

FontCache::FontCache(FileSystem &fileSystem, std::string defaultFontFile)
    : fs(fileSystem), defaultFile(std::move(defaultFontFile))
{
}

FontCache::~FontCache()
{
	for (auto &entry : faces)
		TTF_CloseFont(entry.second);
}

void FontCache::registerFont(SDL_RWops &ops, const char *path)
{
	TTF_Font *probe = TTF_OpenFontRW(&ops, 0, ProbeSize);
	if (!probe)
		return;
	const char *familyName = TTF_FontFaceFamilyName(probe);
	const char *style = TTF_FontFaceStyleName(probe);
	const bool plain = (TTF_GetFontStyle(probe) & (TTF_STYLE_BOLD | TTF_STYLE_ITALIC)) == 0;
	const std::string family = familyName ? familyName : "";
	const int rank = regularRank(style, plain);
	TTF_CloseFont(probe);
	if (family.empty())
		return;

	Family &entry = families[family];
	if (rank >= 0)
		offer(entry.regular.path, entry.regular.rank, path, rank);
	else
		offer(entry.other.path, entry.other.rank, path, 0);
}

bool FontCache::familyExists(const std::string &name) const
{
	auto it = families.find(name);
	return it != families.end() && !(it->second.regular.path.empty() && it->second.other.path.empty());
}

bool FontCache::fontFileExists(const std::string &name) const
{
	// The empty name would ask for the fonts folder itself, which opens like a file on some
	// systems and then fails as a font instead of falling back to the default font.
	return !name.empty() && fs.exists(("Fonts/" + name).c_str());
}

std::string FontCache::pickFirstAvailable(const std::vector<std::string> &names) const
{
	for (const std::string &name : names)
		if (familyExists(name) || fontFileExists(name))
			return name;
	return std::string();
}

std::string FontCache::familyFile(const std::string &name) const
{
	auto it = families.find(name);
	if (it == families.end())
		return std::string();
	return it->second.regular.path.empty() ? it->second.other.path : it->second.regular.path;
}

namespace
{
// Read from the working directory, not through the game's search path: the fallback must not
// depend on what an archive or resource pack holds.
SDL_RWops *openFontsFolderFile(const std::string &file) { return openRegularFileRW(("Fonts/" + file).c_str()); }
} // namespace

SDL_RWops *FontCache::openDefaultFontFile() const { return openFontsFolderFile(defaultFile); }

TTF_Font *FontCache::openDefaultTtfFont(int size) const { return openDefaultTtfFont(defaultFile, size); }

TTF_Font *FontCache::openDefaultTtfFont(const std::string &file, int size)
{
	checkSize(file, size);
	SDL_RWops *ops = openFontsFolderFile(file);
	if (!ops)
		throw Exception(Exception::SDLError, "Cannot open the default font Fonts/%s: %s", file.c_str(), SDL_GetError());
	TTF_Font *face = TTF_OpenFontRW(ops, 1, size);
	if (!face)
		throw Exception(Exception::SDLError, "%s", SDL_GetError());
	return checkedFace(face, file, size);
}

TTF_Font *FontCache::open(const std::string &name, int size)
{
	checkSize(name, size);
	const auto key = std::make_pair(name, size);
	if (auto known = faces.find(key); known != faces.end())
		return known->second;

	auto gameStream = [this](const std::string &path) {
		SDL_RWops *ops = SDL_AllocRW();
		if (!ops)
			throw Exception(Exception::SDLError, "%s", SDL_GetError());
		fs.openStream(*ops, path.c_str(), true);
		return ops;
	};

	SDL_RWops *ops = nullptr;
	const std::string registered = familyFile(name);
	if (!registered.empty())
		ops = gameStream(registered);
	else if (fontFileExists(name))
	{
		ops = gameStream("Fonts/" + name);
		if (SDL_RWsize(ops) < 0)
		{
			// Listed but not readable (a folder of that name, say): fall back like a missing file.
			SDL_FreeRW(ops);
			ops = nullptr;
		}
	}
	if (!ops)
		return faces[key] = openDefaultTtfFont(size);

	TTF_Font *face = TTF_OpenFontRW(ops, 1, size);
	if (!face)
		throw Exception(Exception::SDLError, "%s", SDL_GetError());
	return faces[key] = checkedFace(face, name, size);
}
