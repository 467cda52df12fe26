#pragma once
// What the scans of a JPEG file hold against what its frame header promises, found by walking its
// markers and counting the bytes of entropy-coded data, without decoding any of it. The decoder
// reads a scan that ends early as zeros and makes a grey picture of them; a header that claims
// millions of blocks over a few bytes of data would cost the time and memory of all of them.
#include <SDL_rwops.h>

#include <cstdint>
#include <optional>
#include <string>

// Why the JPEG at the stream's position cannot hold its pixels, or nothing when it can (or when
// its markers are not ones this walk follows: the decoder then decides). Huffman-coded data takes
// at least two bits a block in a sequential scan (the DC code and the end of the block), and one
// bit a block in a progressive DC scan; every component must be coded by a scan. Arithmetic
// coding has no such bound: its images are refused above `UnboundedCodingMaxPixels`. The stream
// is left anywhere.
std::optional<std::string> jpegScanShortfall(SDL_RWops &ops);
