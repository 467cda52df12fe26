#pragma once
// One frame buffer of the player: a picture of a fixed size in 8-bit 4:2:0, filled from whatever
// the decoder produced (4:2:0, 4:2:2, 4:4:0 or 4:4:4, 8 bits or more).
#include "core/video/VideoPlayer.h"

#include <string>
#include <vector>
#include <vpx/vpx_image.h>

namespace uvpx
{

class I420Frame
{
public:
	I420Frame(int width, int height);

	// Bytes one frame of that size takes.
	static size_t bytesFor(int width, int height);

	// Copies `image` in, converting its layout. Parts of the frame the image does not cover
	// (a picture smaller than the track says) are black. False for a layout it cannot read.
	bool assign(const vpx_image_t &image);

	// Names the conversion `assign` does for `image`, or is empty when it is a plain copy.
	static std::string conversionOf(const vpx_image_t &image);
	static bool readable(const vpx_image_t &image);

	VideoFrame frame;

private:
	std::vector<uint8_t> data;
};

} // namespace uvpx
