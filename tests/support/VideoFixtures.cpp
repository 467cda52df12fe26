#include "support/VideoFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

bool makeWebm(const WebmClip &clip, const std::string &path)
{
	// The picture is drawn at an even size and scaled: ffmpeg's colour source rounds odd sizes
	// down in 4:2:0.
	std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=black:s=64x48:r=" + std::to_string(clip.fps) +
	                  ":d=" + std::to_string(clip.seconds);
	if (clip.sound)
		cmd += " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + std::to_string(clip.seconds);
	cmd += " -vf \"format=yuv420p,geq=lum='if(lt(X,W/2),16+8*N," + std::to_string(ClipRightLuma) +
	       ")':cb=" + std::to_string(ClipCb) + ":cr=" + std::to_string(ClipCr) +
	       ",scale=" + std::to_string(clip.width) + ":" + std::to_string(clip.height) + ",format=" + clip.pixelFormat +
	       "\"";
	cmd += std::string(" -c:v ") + clip.codec + " -b:v 2M -g 1000";
	cmd += clip.sound ? " -c:a libvorbis" : " -an";
	if (clip.startOffset > 0)
		cmd += " -output_ts_offset " + std::to_string(clip.startOffset);
	if (clip.streamed)
		cmd += " -f webm pipe:1 > '" + path + "'";
	else
		cmd += " '" + path + "'";
	return std::system(cmd.c_str()) == 0;
}

void clipRgb(int luma, int rgb[3])
{
	// 0.501960814 is 128/255, the chroma zero point. Luma is not stretched from video range, so
	// luma 16 gives (173, 0, 0) and luma 235 gives (255, 168, 168) after clamping.
	const double y = luma / 255.0, u = ClipCb / 255.0 - 0.501960814, v = ClipCr / 255.0 - 0.501960814;
	const double c[3] = {y + 1.402 * v, y - 0.3441 * u - 0.7141 * v, y + 1.772 * u};
	for (int i = 0; i < 3; ++i)
		rgb[i] = int(std::lround(std::clamp(c[i], 0.0, 1.0) * 255));
}
