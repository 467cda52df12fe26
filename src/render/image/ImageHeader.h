#pragma once
// What an image file's header promises, read from its leading bytes without decoding anything:
// the pixel size it declares, and the least number of bytes a file of that size takes. Both are
// checked before a decoder runs, so that a forged header gets neither the allocation nor the time
// it asks for.
#include <cstddef>
#include <cstdint>
#include <optional>

struct DeclaredSize
{
	int64_t width;
	int64_t height;
};

// The size every reading of the bytes declares that a decoder could act on: TGA, which has no
// signature, when `ext` says so, then the format the content names (PNG, BMP, GIF, JPEG, WebP
// and QOI). With several readings each side is the largest of them, so that a file which lies in
// its first bytes about what it is gets no size checked less. Nothing readable, or a header cut
// short, gives no size: the decoder then decides, and the size is checked once more after it.
std::optional<DeclaredSize> declaredImageSize(const uint8_t *data, size_t length, const char *ext);

// Where a TGA file keeps what, as its decoder reads it: identifier, colour map, then the pixels,
// all of them when stored plainly, in packets of at most 128 pixels and one byte when run-length
// coded.
struct TgaLayout
{
	bool runLength;
	int64_t pixelOffset; // where the pixels (or their packets) begin
	int64_t pixels;
	int bytesPerPixel;
	int64_t leastFileSize; // the least length a file of these pixels can have
};

// The layout of the TGA file whose header is at `data`; no value when the header is cut short or
// the decoder refuses it anyway.
std::optional<TgaLayout> tgaLayout(const uint8_t *data, size_t length);

// The least length of a QOI file with the header at `data`: its decoder makes every pixel the
// header declares, repeating the last one where the data ends.
std::optional<int64_t> leastQoiFileSize(const uint8_t *data, size_t length);

// The least length of a file with the header at `data`, for the decoder of `format` ("PNG", "BMP",
// "PNM", "XV", "PCX", "ICO", "CUR", "QOI"): what its pixels take at the best ratio of the
// format's coding (run-length BMPs as if without skips), with the size that reading declares. No
// value when the header is cut short, the format has no such bound, or it is another format.
struct LeastSize
{
	int64_t bytes;
	DeclaredSize size;
};
std::optional<LeastSize> leastImageFileSize(const uint8_t *data, size_t length, const char *format);

// Formats whose coding can claim any number of pixels in a few bytes (WebP, arithmetic-coded
// JPEG) are loaded up to this size: a damaged file then costs no more than such an image.
inline constexpr int64_t UnboundedCodingMaxPixels = 4096 * 4096;

// How many leading bytes of a file these readings want to see.
inline constexpr size_t ImageHeaderPeekBytes = 64 * 1024;
