#pragma once
// WebM clips made with ffmpeg at test time. The left half of frame N has luma 16 + 8 N (so a frame
// tells its own number), the right half luma 235; blue difference 90 and red difference 240 all
// over.
#include <string>

struct WebmClip
{
	const char *codec = "libvpx"; // or "libvpx-vp9"
	int width = 64;
	int height = 48;
	int fps = 30;
	double seconds = 1;
	bool sound = false;
	const char *pixelFormat = "yuv420p";
	// Written through a pipe: no Duration element and a segment of unknown size.
	bool streamed = false;
	// Seconds added to every time stamp, as in a recording cut out of a longer one.
	double startOffset = 0;
};

constexpr int ClipCb = 90;
constexpr int ClipCr = 240;
constexpr int ClipRightLuma = 235;
inline int clipLuma(int frame) { return 16 + 8 * frame; }

// Writes the clip to `path`; false (with ffmpeg's complaint on stderr) when ffmpeg fails.
bool makeWebm(const WebmClip &clip, const std::string &path);

// What the sprite shader makes of the clip's colour with that luma, as 8-bit RGB.
void clipRgb(int luma, int rgb[3]);
