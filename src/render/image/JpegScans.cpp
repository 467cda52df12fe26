#include "render/image/JpegScans.h"

#include "render/image/ImageHeader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace
{
// The stream byte by byte, through a buffer.
class Bytes
{
public:
	explicit Bytes(SDL_RWops &ops) : ops(ops), buffer(64 * 1024) {}

	// The next byte, or -1 at the end.
	int next()
	{
		if (at == got)
		{
			got = SDL_RWread(&ops, buffer.data(), 1, buffer.size());
			at = 0;
			if (got == 0)
				return -1;
		}
		return buffer[at++];
	}

	// A big-endian 16-bit value, or -1 at the end.
	int next16()
	{
		const int high = next(), low = next();
		return high < 0 || low < 0 ? -1 : high << 8 | low;
	}

	bool skip(int64_t n)
	{
		for (; n > 0; --n)
			if (next() < 0)
				return false;
		return true;
	}

private:
	SDL_RWops &ops;
	std::vector<uint8_t> buffer;
	size_t at = 0, got = 0;
};

struct Component
{
	int id;
	int64_t blocks;
	bool coded = false;
};

struct Frame
{
	bool seen = false;
	bool progressive = false;
	bool arithmetic = false;
	int64_t pixels = 0;
	std::vector<Component> components;
};

bool isFrame(int marker)
{
	return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Reads a frame header (after its length): precision, height, width, then the components, each
// with its sampling factors; a component's blocks are those of its share of the image.
bool readFrame(Bytes &in, int marker, Frame &frame)
{
	const int precision = in.next(), height = in.next16(), width = in.next16(), count = in.next();
	if (precision < 0 || height < 0 || width < 0 || count <= 0)
		return false;
	frame.seen = true;
	frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
	frame.arithmetic = marker >= 0xC9;
	frame.pixels = int64_t(width) * height;
	std::vector<std::array<int, 3>> read; // id, horizontal, vertical
	int hMax = 1, vMax = 1;
	for (int i = 0; i < count; ++i)
	{
		const int id = in.next(), sampling = in.next();
		if (id < 0 || sampling < 0 || in.next() < 0)
			return false;
		const int h = std::max(1, sampling >> 4), v = std::max(1, sampling & 15);
		read.push_back({id, h, v});
		hMax = std::max(hMax, h);
		vMax = std::max(vMax, v);
	}
	for (const auto &[id, h, v] : read)
	{
		const int64_t w = (int64_t(width) * h + hMax - 1) / hMax, ht = (int64_t(height) * v + vMax - 1) / vMax;
		frame.components.push_back({id, ((w + 7) / 8) * ((ht + 7) / 8)});
	}
	return true;
}

// Counts the entropy-coded bytes after a scan header up to the next marker, which it returns
// (-1 at the end of the file). A stuffed zero after 0xFF and the restart markers are not markers.
int countScanBytes(Bytes &in, int64_t &bytes)
{
	bytes = 0;
	for (;;)
	{
		int b = in.next();
		if (b < 0)
			return -1;
		if (b != 0xFF)
		{
			++bytes;
			continue;
		}
		do
			b = in.next();
		while (b == 0xFF);
		if (b < 0)
			return -1;
		if (b == 0)
			++bytes;
		else if (b < 0xD0 || b > 0xD7)
			return b;
	}
}

std::string text(const char *format, long long a, long long b)
{
	char buffer[160];
	snprintf(buffer, sizeof buffer, format, a, b);
	return buffer;
}
} // namespace

std::optional<std::string> jpegScanShortfall(SDL_RWops &ops)
{
	Bytes in(ops);
	if (in.next() != 0xFF || in.next() != 0xD8)
		return std::nullopt;
	Frame frame;
	int marker = 0;
	for (;;)
	{
		if (marker == 0)
		{
			// Bytes between segments are skipped, as the decoder skips them.
			int b;
			do
				b = in.next();
			while (b >= 0 && b != 0xFF);
			do
				b = in.next();
			while (b == 0xFF);
			if (b < 0)
				break;
			marker = b;
		}
		if (marker == 0xD9)
			break;
		const int current = marker;
		marker = 0;
		if ((current >= 0xD0 && current <= 0xD7) || current == 0x01 || current == 0xD8 || current == 0)
			continue;
		const int length = in.next16();
		if (length < 2)
			break;
		if (isFrame(current) && !frame.seen)
		{
			if (!readFrame(in, current, frame))
				break;
			if (frame.arithmetic && frame.pixels > UnboundedCodingMaxPixels)
				return text("Arithmetic-coded JPG image of %lld pixels (at most %lld)", frame.pixels,
				            UnboundedCodingMaxPixels);
			continue;
		}
		if (current != 0xDA || !frame.seen)
		{
			if (!in.skip(length - 2))
				break;
			continue;
		}
		// A scan: its components, then the spectral range and the successive approximation.
		const int count = in.next();
		if (count <= 0)
			break;
		std::vector<int> ids;
		for (int i = 0; i < count; ++i)
		{
			ids.push_back(in.next());
			in.next();
		}
		const int spectralStart = in.next();
		in.next();
		const int approximation = in.next();
		if (approximation < 0 || !in.skip(length - 2 - (1 + 2 * count + 3)))
			break;
		// Only the scans that give every block its first value count: the sequential ones and the
		// first progressive DC scans; refinements and AC bands may be all but empty.
		int64_t blocks = 0;
		if (!frame.progressive || (spectralStart == 0 && approximation >> 4 == 0))
			for (Component &c : frame.components)
				if (!c.coded && std::find(ids.begin(), ids.end(), c.id) != ids.end())
				{
					blocks += c.blocks;
					c.coded = true;
				}
		int64_t bytes = 0;
		marker = countScanBytes(in, bytes);
		const int64_t bits = frame.arithmetic ? 0 : blocks * (frame.progressive ? 1 : 2);
		if (bytes * 8 < bits)
			return text("JPG scan of %lld bytes, too short for its blocks (%lld bytes at least)", bytes,
			            (bits + 7) / 8);
		if (marker < 0)
			break;
	}
	if (!frame.seen)
		return std::nullopt;
	for (const Component &c : frame.components)
		if (!c.coded && c.blocks > 0)
			return std::string("JPG image with a component that no scan codes");
	return std::nullopt;
}
