// Font files are outside input, and so are the sizes and strings scripts draw with. A font from the
// game's fonts folder is scanned for its family, opened at a size, and a line is drawn with it into
// a small bitmap and measured, as Font.new, Bitmap#draw_text and Bitmap#text_size do. Whatever the
// bytes, the cost must follow what can land in the bitmap, never what the font's metrics or the
// string's length promise (the run's memory limit catches that).
//
// The input: one byte of style bits (1 bold, 2 italic, 4 outline, 8 shadow, 16 pixel; the next
// two bits the alignment), two bytes of point size (big-endian, taken modulo the largest size a
// face is opened at, plus one), two bytes of text length (big-endian, cut to what follows), the
// text, then the font file.
#include "core/base/Exception.h"
#include "render/bitmap/Bitmap.h"
#include "render/bitmap/Font.h"
#include "render/bitmap/FontCache.h"
#include "support/DrawingEngine.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The bitmap of the test scripts' windows: one line of text.
constexpr int BitmapWidth = 320, BitmapHeight = 48;
constexpr size_t HeaderSize = 5;

std::unique_ptr<DrawingEngine> engine;
std::string fontPath;

void drawAndMeasure(const uint8_t *data, size_t size)
{
	const unsigned style = data[0];
	const int pointSize = ((data[1] << 8) | data[2]) % FontCache::MaxFaceSize + 1;
	const size_t textLength = std::min<size_t>((data[3] << 8) | data[4], size - HeaderSize);
	const std::string text(reinterpret_cast<const char *>(data + HeaderSize), textLength);
	const uint8_t *fontBytes = data + HeaderSize + textLength;
	const size_t fontSize = size - HeaderSize - textLength;

	// The fonts-folder scan reads the family from the file.
	FontCache fonts(*engine->files);
	if (SDL_RWops *ops = SDL_RWFromConstMem(fontBytes, int(fontSize)))
	{
		fonts.registerFont(*ops, "Fonts/fuzz.ttf");
		SDL_RWclose(ops);
	}
	// Text drawing opens the face from the game's file.
	std::ofstream(fontPath, std::ios::binary | std::ios::trunc)
	    .write(reinterpret_cast<const char *>(fontBytes), std::streamsize(fontSize));
	engine->state.parts.fontCache = &fonts;
	try
	{
		const std::vector<std::string> names{"fuzz.ttf"};
		Font font(&names, pointSize);
		font.setBold(style & 1);
		font.setItalic(style & 2);
		font.setOutline(style & 4);
		font.setShadow(style & 8);
		font.setPixel(style & 16);
		Bitmap bitmap(BitmapWidth, BitmapHeight);
		bitmap.setFont(font);
		bitmap.drawText(IntRect{0, 0, BitmapWidth, BitmapHeight}, text.c_str(), int(style >> 5) % 3);
		const IntRect box = bitmap.textSize(text.c_str());
		if (box.width < 0 || box.height < 0)
			__builtin_trap();
	}
	catch (const Exception &)
	{
		// A refused font or size is a fine answer.
	}
	engine->state.parts.fontCache = engine->fonts.get();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// The GL context, the file system over a game folder with a fonts folder, and the font
	// defaults, kept for the whole run.
	engine = std::make_unique<DrawingEngine>();
	if (!engine->ok() || engine->gameDir.empty())
	{
		std::fprintf(stderr, "font_text: no drawing engine: %s\n", engine->error().c_str());
		std::abort();
	}
	fontPath = (engine->gameDir / "Fonts/fuzz.ttf").string();
	std::ofstream(fontPath, std::ios::binary);
	engine->rescan();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < HeaderSize)
		return 0;
	drawAndMeasure(data, size);
	return 0;
}
