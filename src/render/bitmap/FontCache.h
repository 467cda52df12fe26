#pragma once
// The engine's store of font files and opened faces. The fonts-folder scan registers each file
// under the family name written inside it; text drawing asks for a face of a family at a size,
// which is opened once and shared by every Font of that name and size.
#include "filesystem/FileSystem.h"

#include <SDL_rwops.h>
#include <SDL_ttf.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FontCache : public FileSystem::FontRegistry
{
public:
	// Point sizes a face is ever opened at; anything else is a script or data error, refused
	// before SDL_ttf would try to build glyphs of that size.
	static constexpr int MinFaceSize = 1;
	static constexpr int MaxFaceSize = 1024;
	// The most pixels a line or a glyph of a face at `size` may measure. Real fonts stay within two
	// or three times their size; a face past this (a tiny units-per-em, forged line metrics) would
	// make every line cost gigabytes, and is refused with an error naming it.
	static constexpr int maxExtent(int size) { return 8 * size + 16; }

	// `defaultFontFile` is the file under "Fonts/" of the working directory that any text falls
	// back to when its font is not found.
	explicit FontCache(FileSystem &fileSystem, std::string defaultFontFile = "Default.ttf");
	// Virtual because the class has virtual functions (it is a FontRegistry) and the engine owns its
	// cache through a unique_ptr<FontCache>.
	virtual ~FontCache();
	FontCache(const FontCache &) = delete;
	FontCache &operator=(const FontCache &) = delete;

	// Reads the family and style written in the file; a file SDL_ttf cannot read is skipped.
	void registerFont(SDL_RWops &ops, const char *path) override;

	bool familyExists(const std::string &name) const;
	// Whether "Fonts/" + name exists as a file of the game.
	bool fontFileExists(const std::string &name) const;
	// The first name that is a registered family or a file in the fonts folder; empty if none is.
	std::string pickFirstAvailable(const std::vector<std::string> &names) const;

	// The face of a family (or of a file in the fonts folder, or else of the default font file)
	// at a size. Throws Exception ArgumentError for a size outside MinFaceSize..MaxFaceSize and
	// SDLError when no face can be opened.
	TTF_Font *open(const std::string &name, int size);

	// The default font file on the native file system; null when it cannot be opened.
	SDL_RWops *openDefaultFontFile() const;
	// A face of the default font file that the caller owns. Throws like open().
	TTF_Font *openDefaultTtfFont(int size) const;
	// The same for the font file `file` of the working directory's "Fonts" folder, for callers
	// without a font cache (the settings window on the main thread).
	static TTF_Font *openDefaultTtfFont(const std::string &file, int size);

	// The file a family is opened from: its regular face, else its other face; empty if unknown.
	std::string familyFile(const std::string &name) const;

private:
	struct Face
	{
		std::string path;
		int rank = 0; // lower is a better candidate; see registerFont
	};
	struct Family
	{
		Face regular, other;
	};

	FileSystem &fs;
	std::string defaultFile;
	std::map<std::string, Family> families;
	std::map<std::pair<std::string, int>, TTF_Font *> faces;
};
