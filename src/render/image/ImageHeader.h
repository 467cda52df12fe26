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
// signature, when `ext` says so, then the format the content names (PNG, BMP, GIF, JPEG and
// WebP). With several readings each side is the largest of them, so that a file which lies in
// its first bytes about what it is gets no size checked less. Nothing readable, or a header cut
// short, gives no size: the decoder then decides, and the size is checked once more after it.
std::optional<DeclaredSize> declaredImageSize(const uint8_t *data, size_t length, const char *ext);

// The least length of a TGA file with the header at `data`, as its decoder reads it (identifier,
// colour map, then pixels: all of them when stored plainly, a packet of at most 128 pixels and
// one byte when run-length coded). No value when the header is cut short or the decoder refuses
// it anyway.
std::optional<int64_t> leastTgaFileSize(const uint8_t *data, size_t length);

// How many leading bytes of a file these readings want to see.
inline constexpr size_t ImageHeaderPeekBytes = 64 * 1024;
