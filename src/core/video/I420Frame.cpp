#include "core/video/I420Frame.h"

#include <algorithm>
#include <cstring>

namespace uvpx
{
namespace
{

// One source plane as the decoder left it: `shift` drops the bits above 8 of deeper samples.
struct SourcePlane
{
	const uint8_t *pixels;
	int stride;
	int width;
	int height;
	bool wide;
	int shift;

	uint8_t at(int x, int y) const
	{
		// The stride counts bytes, for 16-bit samples too.
		const uint8_t *row = pixels + ptrdiff_t(y) * stride;
		if (!wide)
			return row[x];
		uint16_t value;
		std::memcpy(&value, row + ptrdiff_t(x) * 2, 2);
		// A 10-bit sample has a shift of 2, so 512 becomes 128 and 1023 becomes 255. The limit
		// catches values above the stated depth, which would otherwise wrap.
		return uint8_t(std::min(255, value >> shift));
	}
};

// Fills a destination plane; destination pixel (x, y) takes source pixel (x * num >> den) on
// each axis, which picks every other sample where the source has full-resolution chroma.
void fillPlane(const SourcePlane &src, int numX, int numY, uint8_t *dst, int pitch, int width, int height,
               uint8_t blank)
{
	for (int y = 0; y < height; ++y)
	{
		uint8_t *row = dst + ptrdiff_t(y) * pitch;
		const int sy = y * numY;
		if (sy >= src.height)
		{
			std::memset(row, blank, size_t(width));
			continue;
		}
		const int covered = std::min(width, (src.width + numX - 1) / numX);
		if (numX == 1 && !src.wide)
			std::memcpy(row, src.pixels + ptrdiff_t(sy) * src.stride, size_t(covered));
		else
			for (int x = 0; x < covered; ++x)
				row[x] = src.at(x * numX, sy);
		std::memset(row + covered, blank, size_t(width - covered));
	}
}

// Drops the high-depth flag so that 8-bit and deeper variants of a layout compare equal.
unsigned baseFormat(const vpx_image_t &image) { return unsigned(image.fmt) & ~unsigned(VPX_IMG_FMT_HIGHBITDEPTH); }

} // namespace

// The plane pointers lead into `data`, which must not be resized afterwards. The layout here has
// to add up to bytesFor.
I420Frame::I420Frame(int width, int height) : data(bytesFor(width, height))
{
	frame.width = width;
	frame.height = height;
	frame.yPitch = (width + 1) & ~1;
	frame.uvPitch = frame.yPitch / 2;
	uint8_t *y = data.data();
	uint8_t *u = y + size_t(frame.yPitch) * size_t(height);
	frame.y = y;
	frame.u = u;
	frame.v = u + size_t(frame.uvPitch) * size_t((height + 1) / 2);
}

size_t I420Frame::bytesFor(int width, int height)
{
	// The even pitch makes the chroma pitch exactly half. A 5 x 3 frame takes 6 * 3 + 2 * 3 * 2 =
	// 30 bytes.
	const size_t pitch = size_t((width + 1) & ~1);
	return pitch * size_t(height) + 2 * (pitch / 2) * size_t((height + 1) / 2);
}

bool I420Frame::readable(const vpx_image_t &image)
{
	const unsigned base = baseFormat(image);
	const bool known =
	    base == VPX_IMG_FMT_I420 || base == VPX_IMG_FMT_I422 || base == VPX_IMG_FMT_I440 || base == VPX_IMG_FMT_I444;
	const bool wide = image.fmt & VPX_IMG_FMT_HIGHBITDEPTH;
	const bool depthOk =
	    wide ? image.bit_depth >= 8 && image.bit_depth <= 16 : image.bit_depth == 8 || image.bit_depth == 0;
	return known && depthOk && image.x_chroma_shift <= 1 && image.y_chroma_shift <= 1 && image.planes[0] &&
	       image.planes[1] && image.planes[2] && image.d_w > 0 && image.d_h > 0;
}

std::string I420Frame::conversionOf(const vpx_image_t &image)
{
	std::string what;
	switch (baseFormat(image))
	{
	case VPX_IMG_FMT_I422: what = "4:2:2"; break;
	case VPX_IMG_FMT_I440: what = "4:4:0"; break;
	case VPX_IMG_FMT_I444: what = "4:4:4"; break;
	default: break;
	}
	// A 10-bit 4:2:2 image gives "4:2:2 10-bit", a 10-bit 4:2:0 image just "10-bit".
	if (image.fmt & VPX_IMG_FMT_HIGHBITDEPTH)
		what += (what.empty() ? "" : " ") + std::to_string(image.bit_depth) + "-bit";
	return what;
}

bool I420Frame::assign(const vpx_image_t &image)
{
	if (!readable(image))
		return false;
	const bool wide = image.fmt & VPX_IMG_FMT_HIGHBITDEPTH;
	const int shift = wide ? int(image.bit_depth) - 8 : 0;
	const int w = int(image.d_w), h = int(image.d_h);
	const int xs = int(image.x_chroma_shift), ys = int(image.y_chroma_shift);
	const SourcePlane luma{image.planes[VPX_PLANE_Y], image.stride[VPX_PLANE_Y], w, h, wide, shift};
	fillPlane(luma, 1, 1, const_cast<uint8_t *>(frame.y), frame.yPitch, frame.width, frame.height, 0);

	const int cw = (w + xs) >> xs, ch = (h + ys) >> ys;
	const int chromaWidth = (frame.width + 1) / 2, chromaHeight = (frame.height + 1) / 2;
	// A 4:2:0 chroma sample covers two source chroma samples on each axis without subsampling.
	const int numX = 2 >> xs, numY = 2 >> ys;
	const SourcePlane u{image.planes[VPX_PLANE_U], image.stride[VPX_PLANE_U], cw, ch, wide, shift};
	const SourcePlane v{image.planes[VPX_PLANE_V], image.stride[VPX_PLANE_V], cw, ch, wide, shift};
	fillPlane(u, numX, numY, const_cast<uint8_t *>(frame.u), frame.uvPitch, chromaWidth, chromaHeight, 128);
	fillPlane(v, numX, numY, const_cast<uint8_t *>(frame.v), frame.uvPitch, chromaWidth, chromaHeight, 128);
	return true;
}

} // namespace uvpx
