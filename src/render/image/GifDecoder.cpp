#include "render/image/GifDecoder.h"

#include <SDL_image.h>
#include <gif_lib.h>

#include <memory>

namespace
{
int readGif(GifFileType *gif, GifByteType *buffer, int length)
{
	if (length <= 0)
		return 0;
	return int(SDL_RWread(static_cast<SDL_RWops *>(gif->UserData), buffer, 1, size_t(length)));
}

struct GifCloser
{
	void operator()(GifFileType *gif) const
	{
		int error;
		DGifCloseFile(gif, &error);
	}
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

struct SurfaceFree
{
	void operator()(SDL_Surface *surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

SDL_Surface *fail(int error)
{
	IMG_SetError("GIF: %s", GifErrorString(error));
	return nullptr;
}

// Reads one extension; a graphic control block (a flag byte, the delay, the index) sets the
// transparent index, or clears it: the last such block before the image is the one for it.
int readExtension(GifFileType *gif, int &transparent)
{
	int code;
	GifByteType *block;
	if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
		return GIF_ERROR;
	if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
		transparent = (block[1] & 1) ? block[4] : -1;
	while (block)
		if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
			return GIF_ERROR;
	return GIF_OK;
}

// The rows in the order the file stores them; an interlaced image stores every eighth row from
// the first, every eighth from the fifth, every fourth from the third, then every second.
bool readRows(GifFileType *gif, SDL_Surface &image)
{
	const int width = gif->Image.Width, height = gif->Image.Height;
	auto row = [&](int y) {
		return DGifGetLine(gif, static_cast<GifByteType *>(image.pixels) + y * image.pitch, width) == GIF_OK;
	};
	if (!gif->Image.Interlace)
	{
		for (int y = 0; y < height; ++y)
			if (!row(y))
				return false;
		return true;
	}
	static const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
	for (int pass = 0; pass < 4; ++pass)
		for (int y = first[pass]; y < height; y += step[pass])
			if (!row(y))
				return false;
	return true;
}

SDL_Surface *decodeImage(GifFileType *gif, int transparent, int maxSize, bool &tooLarge)
{
	if (DGifGetImageDesc(gif) == GIF_ERROR)
		return fail(gif->Error);
	const GifImageDesc &desc = gif->Image;
	if (desc.Width > maxSize || desc.Height > maxSize)
	{
		tooLarge = true;
		IMG_SetError("GIF image of %dx%d pixels", desc.Width, desc.Height);
		return nullptr;
	}
	if (desc.Width <= 0 || desc.Height <= 0)
	{
		IMG_SetError("GIF image without pixels");
		return nullptr;
	}
	const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
	if (!map)
	{
		IMG_SetError("GIF image without a colour table");
		return nullptr;
	}
	Surface image(SDL_CreateRGBSurfaceWithFormat(0, desc.Width, desc.Height, 8, SDL_PIXELFORMAT_INDEX8));
	if (!image)
		return nullptr;
	// Entries past the file's table keep the palette's white, as indices beyond it always showed.
	SDL_Palette *palette = image->format->palette;
	for (int i = 0; i < map->ColorCount && i < palette->ncolors; ++i)
	{
		const GifColorType &c = map->Colors[i];
		const SDL_Color color{c.Red, c.Green, c.Blue, SDL_ALPHA_OPAQUE};
		SDL_SetPaletteColors(palette, &color, i, 1);
	}
	if (!readRows(gif, *image))
		return fail(gif->Error);
	if (transparent >= 0)
		SDL_SetColorKey(image.get(), SDL_TRUE, Uint32(transparent));
	return image.release();
}
} // namespace

SDL_Surface *decodeGif(SDL_RWops &ops, int maxSize, bool &tooLarge)
{
	tooLarge = false;
	int error = 0;
	GifFile gif(DGifOpen(&ops, readGif, &error));
	if (!gif)
		return fail(error);
	int transparent = -1;
	for (;;)
	{
		GifRecordType record;
		if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
			return fail(gif->Error);
		switch (record)
		{
		case IMAGE_DESC_RECORD_TYPE: return decodeImage(gif.get(), transparent, maxSize, tooLarge);
		case EXTENSION_RECORD_TYPE:
			if (readExtension(gif.get(), transparent) == GIF_ERROR)
				return fail(gif->Error);
			break;
		case TERMINATE_RECORD_TYPE: IMG_SetError("GIF without an image"); return nullptr;
		default: return fail(D_GIF_ERR_WRONG_RECORD);
		}
	}
}
