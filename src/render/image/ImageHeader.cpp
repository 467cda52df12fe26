#include "render/image/ImageHeader.h"

#include "core/base/LittleEndian.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace
{
uint32_t be16(const uint8_t *p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t *p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le24(const uint8_t *p) { return uint32_t(getLE16(p)) | uint32_t(p[2]) << 16; }

bool startsWith(const uint8_t *data, size_t length, const char *magic, size_t offset = 0)
{
	const size_t n = strlen(magic);
	return length >= offset + n && memcmp(data + offset, magic, n) == 0;
}

std::optional<DeclaredSize> png(const uint8_t *d, size_t n)
{
	// The signature, then the IHDR chunk: length, type, width, height.
	if (n < 24 || !startsWith(d, n, "IHDR", 12))
		return std::nullopt;
	return DeclaredSize{be32(d + 16), be32(d + 20)};
}

std::optional<DeclaredSize> bmp(const uint8_t *d, size_t n)
{
	if (n < 18 + 4)
		return std::nullopt;
	const uint32_t headerSize = getLE32(d + 14);
	if (headerSize == 12) // the old core header: 16-bit sizes
		return n < 26 ? std::nullopt : std::optional<DeclaredSize>(DeclaredSize{getLE16(d + 18), getLE16(d + 20)});
	if (n < 26)
		return std::nullopt;
	// Heights are negative for top-down images.
	const int64_t w = int32_t(getLE32(d + 18)), h = int32_t(getLE32(d + 22));
	return DeclaredSize{w < 0 ? -w : w, h < 0 ? -h : h};
}

// The logical screen and the first image on it, the one image decoded: extensions and stray
// bytes before it are skipped.
std::optional<DeclaredSize> gif(const uint8_t *d, size_t n)
{
	if (n < 13)
		return std::nullopt;
	DeclaredSize size{getLE16(d + 6), getLE16(d + 8)};
	size_t at = 13;
	if (d[10] & 0x80) // global colour table
		at += 3u << ((d[10] & 7) + 1);
	while (at < n && d[at] != 0x3B && d[at] != 0x2C)
	{
		if (d[at] != 0x21)
		{
			++at;
			continue;
		}
		// An extension: a label, then sub-blocks up to an empty one.
		at += 2;
		while (at < n && d[at] != 0)
			at += 1 + d[at];
		++at;
	}
	if (at + 9 > n || d[at] != 0x2C)
		return size;
	size.width = std::max<int64_t>(size.width, int64_t(getLE16(d + at + 1)) + getLE16(d + at + 5));
	size.height = std::max<int64_t>(size.height, int64_t(getLE16(d + at + 3)) + getLE16(d + at + 7));
	return size;
}

// Walks the marker segments up to the first start-of-frame header.
std::optional<DeclaredSize> jpeg(const uint8_t *d, size_t n)
{
	size_t at = 2;
	while (at + 4 <= n)
	{
		if (d[at] != 0xFF)
			return std::nullopt;
		const uint8_t marker = d[at + 1];
		if (marker == 0xFF) // fill byte
		{
			++at;
			continue;
		}
		if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
		{
			at += 2;
			continue;
		}
		const size_t segment = be16(d + at + 2);
		const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
		if (frame)
		{
			if (at + 9 > n)
				return std::nullopt;
			return DeclaredSize{be16(d + at + 7), be16(d + at + 5)};
		}
		if (marker == 0xDA || segment < 2) // scan data before any frame header: not a usable file
			return std::nullopt;
		at += 2 + segment;
	}
	return std::nullopt;
}

std::optional<DeclaredSize> webp(const uint8_t *d, size_t n)
{
	if (n < 30)
		return std::nullopt;
	if (startsWith(d, n, "VP8X", 12))
		return DeclaredSize{int64_t(le24(d + 24)) + 1, int64_t(le24(d + 27)) + 1};
	if (startsWith(d, n, "VP8L", 12))
	{
		// 14 bits each, less one, after the one-byte signature.
		const uint32_t bits = getLE32(d + 21);
		return DeclaredSize{int64_t(bits & 0x3FFF) + 1, int64_t((bits >> 14) & 0x3FFF) + 1};
	}
	if (startsWith(d, n, "VP8 ", 12))
		return DeclaredSize{getLE16(d + 26) & 0x3FFF, getLE16(d + 28) & 0x3FFF};
	return std::nullopt;
}

std::optional<DeclaredSize> tga(const uint8_t *d, size_t n)
{
	if (n < 18)
		return std::nullopt;
	return DeclaredSize{getLE16(d + 12), getLE16(d + 14)};
}

// The header: signature, width, height (big-endian), channels, colour space.
std::optional<DeclaredSize> qoi(const uint8_t *d, size_t n)
{
	if (n < 14)
		return std::nullopt;
	return DeclaredSize{be32(d + 4), be32(d + 8)};
}

// The reading of the content's own signature.
std::optional<DeclaredSize> byContent(const uint8_t *data, size_t length)
{
	if (startsWith(data, length, "\x89PNG\r\n\x1a\n"))
		return png(data, length);
	if (startsWith(data, length, "BM"))
		return bmp(data, length);
	if (startsWith(data, length, "GIF87a") || startsWith(data, length, "GIF89a"))
		return gif(data, length);
	if (startsWith(data, length, "\xFF\xD8"))
		return jpeg(data, length);
	if (startsWith(data, length, "RIFF") && startsWith(data, length, "WEBP", 8))
		return webp(data, length);
	if (startsWith(data, length, "qoif"))
		return qoi(data, length);
	return std::nullopt;
}
} // namespace

std::optional<DeclaredSize> declaredImageSize(const uint8_t *data, size_t length, const char *ext)
{
	if (!data)
		return std::nullopt;
	std::optional<DeclaredSize> size;
	if (ext && strcasecmp(ext, "tga") == 0)
		size = tga(data, length);
	if (const auto other = byContent(data, length))
	{
		if (!size)
			size = other;
		size->width = std::max(size->width, other->width);
		size->height = std::max(size->height, other->height);
	}
	return size;
}

std::optional<TgaLayout> tgaLayout(const uint8_t *d, size_t n)
{
	const auto size = tga(d, n);
	if (!size)
		return std::nullopt;
	const uint8_t type = d[2];
	if ((type & ~8) < 1 || (type & ~8) > 3)
		return std::nullopt;
	TgaLayout layout;
	layout.runLength = type >= 9;
	// Any non-zero colour map type makes the decoder read or skip the map.
	const int64_t mapBytes = d[1] ? int64_t(getLE16(d + 5)) * ((d[7] + 7) / 8) : 0;
	layout.pixelOffset = 18 + int64_t(d[0]) + mapBytes;
	layout.bytesPerPixel = (d[16] + 7) / 8;
	layout.pixels = size->width * size->height;
	const int64_t pixelBytes = layout.runLength ? (layout.pixels + 127) / 128 * (1 + layout.bytesPerPixel)
	                                            : layout.pixels * layout.bytesPerPixel;
	layout.leastFileSize = layout.pixelOffset + pixelBytes;
	return layout;
}

std::optional<int64_t> leastQoiFileSize(const uint8_t *d, size_t n)
{
	if (!startsWith(d, n, "qoif"))
		return std::nullopt;
	const auto size = qoi(d, n);
	if (!size)
		return std::nullopt;
	// The header, one byte for each run of up to 62 pixels, the end marker.
	return 14 + (size->width * size->height + 61) / 62 + 8;
}

namespace
{
int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Sizes past any texture, for which the reckoning below could overflow: their bytes are not
// reckoned, the size check refuses them first.
bool huge(const DeclaredSize &s) { return s.width < 0 || s.height < 0 || s.width > 1 << 24 || s.height > 1 << 24; }

// The PNG's rows, each with its filter byte, at deflate's best: a match of 258 bytes in two bits.
std::optional<LeastSize> leastPng(const uint8_t *d, size_t n)
{
	const auto size = png(d, n);
	if (!size || n < 26)
		return std::nullopt;
	const int channels[] = {1, 0, 3, 1, 2, 0, 4};
	const int depth = d[24], type = d[25];
	if (type > 6 || channels[type] == 0)
		return std::nullopt;
	if (huge(*size))
		return LeastSize{0, *size};
	const int64_t row = 1 + ceilDiv(size->width * channels[type] * depth, 8);
	return LeastSize{8 + 25 + ceilDiv(row * size->height, 1032), *size};
}

// Plain rows padded to 4 bytes, or run-length rows of runs of at most 255 pixels in two bytes.
std::optional<LeastSize> leastBmp(const uint8_t *d, size_t n)
{
	const auto size = bmp(d, n);
	if (!size || n < 34)
		return std::nullopt;
	const bool core = getLE32(d + 14) == 12;
	const int64_t offset = getLE32(d + 10), bits = getLE16(d + (core ? 24 : 28));
	const uint32_t compression = core ? 0 : getLE32(d + 30);
	if (huge(*size))
		return LeastSize{0, *size};
	if (compression == 1 || compression == 2)
		return LeastSize{offset + 2 * ceilDiv(size->width, 255) * size->height, *size};
	if (compression != 0 && compression != 3 && compression != 6)
		return std::nullopt;
	return LeastSize{offset + ceilDiv(size->width * bits, 32) * 4 * size->height, *size};
}

// The next number of a netpbm header, past white space and comments.
std::optional<int64_t> pnmNumber(const uint8_t *d, size_t n, size_t &at)
{
	while (at < n && (isspace(d[at]) || d[at] == '#'))
		if (d[at++] == '#')
			while (at < n && d[at] != '\n')
				++at;
	int64_t v = 0;
	const size_t start = at;
	while (at < n && isdigit(d[at]) && v < (int64_t(1) << 40))
		v = v * 10 + (d[at++] - '0');
	return at > start ? std::optional<int64_t>(v) : std::nullopt;
}

// Binary samples of a byte at least (bits for P4), text ones of a digit and a separator (P1's
// pixels may go without separators).
std::optional<LeastSize> leastPnm(const uint8_t *d, size_t n)
{
	if (n < 3 || d[0] != 'P' || d[1] < '1' || d[1] > '6')
		return std::nullopt;
	const int kind = d[1] - '0';
	size_t at = 2;
	const auto w = pnmNumber(d, n, at), h = pnmNumber(d, n, at);
	if (!w || !h)
		return std::nullopt;
	const DeclaredSize size{*w, *h};
	if (huge(size))
		return LeastSize{0, size};
	const int64_t samples = *w * *h * (kind == 3 || kind == 6 ? 3 : 1);
	switch (kind)
	{
	case 1:
	case 5:
	case 6: return LeastSize{samples, size};
	case 4: return LeastSize{ceilDiv(*w, 8) * *h, size};
	default: return LeastSize{2 * samples - 1, size};
	}
}

// XV thumbnails: a byte a pixel after the line of sizes that ends the comments.
std::optional<LeastSize> leastXv(const uint8_t *d, size_t n)
{
	const char end[] = "#END_OF_COMMENTS";
	for (size_t at = 0; at + sizeof end <= n; ++at)
		if (memcmp(d + at, end, sizeof end - 1) == 0)
		{
			at += sizeof end - 1;
			const auto w = pnmNumber(d, n, at), h = pnmNumber(d, n, at);
			if (!w || !h)
				return std::nullopt;
			const DeclaredSize size{*w, *h};
			return LeastSize{huge(size) ? 0 : *w * *h, size};
		}
	return std::nullopt;
}

// Run-length PCX: a run of at most 63 bytes in two, across the lines of every plane.
std::optional<LeastSize> leastPcx(const uint8_t *d, size_t n)
{
	if (n < 128 || d[0] != 10)
		return std::nullopt;
	const int64_t height = int64_t(getLE16(d + 10)) - getLE16(d + 6) + 1;
	if (height <= 0)
		return std::nullopt;
	const int64_t raw = int64_t(getLE16(d + 66)) * d[65] * height;
	const DeclaredSize size{int64_t(getLE16(d + 8)) - getLE16(d + 4) + 1, height};
	return LeastSize{128 + (d[2] ? 2 * ceilDiv(raw, 63) : raw), size};
}

// Every bitmap of an icon directory must be in the file: its header, colour table and pixels.
std::optional<LeastSize> leastIcon(const uint8_t *d, size_t n)
{
	if (n < 6)
		return std::nullopt;
	std::optional<LeastSize> least;
	const unsigned count = getLE16(d + 4);
	for (unsigned i = 0; i < count && 6 + 16 * (i + 1) <= n; ++i)
	{
		const int64_t offset = getLE32(d + 6 + 16 * i + 12);
		if (offset < 0 || uint64_t(offset) + 40 > n || getLE32(d + offset) != 40)
			continue;
		const uint8_t *h = d + offset;
		const int64_t w = int32_t(getLE32(h + 4)), rows = int32_t(getLE32(h + 8)) / 2, bits = getLE16(h + 14);
		if (w <= 0 || rows <= 0)
			continue;
		if (huge(DeclaredSize{w, rows}))
			return LeastSize{0, DeclaredSize{w, rows}};
		const int64_t colours = bits <= 8 ? (getLE32(h + 32) ? getLE32(h + 32) : int64_t(1) << bits) : 0;
		const int64_t end = offset + 40 + 4 * colours + ceilDiv(w * bits, 32) * 4 * rows;
		if (!least)
			least = LeastSize{0, DeclaredSize{0, 0}};
		least->bytes = std::max(least->bytes, end);
		least->size.width = std::max(least->size.width, w);
		least->size.height = std::max(least->size.height, rows);
	}
	return least;
}
} // namespace

std::optional<LeastSize> leastImageFileSize(const uint8_t *d, size_t n, const char *format)
{
	if (!d || !format)
		return std::nullopt;
	const struct
	{
		const char *name;
		std::optional<LeastSize> (*least)(const uint8_t *, size_t);
	} readings[] = {{"PNG", leastPng}, {"BMP", leastBmp},  {"PNM", leastPnm}, {"XV", leastXv},
	                {"PCX", leastPcx}, {"ICO", leastIcon}, {"CUR", leastIcon}};
	for (const auto &r : readings)
		if (strcmp(r.name, format) == 0)
			return r.least(d, n);
	if (strcmp(format, "QOI") == 0)
		if (const auto bytes = leastQoiFileSize(d, n))
			return LeastSize{*bytes, *qoi(d, n)};
	return std::nullopt;
}
