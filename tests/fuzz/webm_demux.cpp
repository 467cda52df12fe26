// The WebM demuxing path of the video player: the track headers, then every frame of the chosen
// tracks, then the Vorbis headers of the sound track. Whatever the bytes, reading ends (no hang),
// stays inside the stream, and every frame handed out lies inside the input's size and carries
// a picture size inside the accepted bounds.
#include "core/video/VorbisDecoder.h"
#include "core/video/WebmDemuxer.h"

#include <SDL_rwops.h>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	SDL_RWops *ops = SDL_RWFromConstMem(data, int(size));
	if (!ops)
		return 0;
	uvpx::WebmDemuxer demuxer(ops, 0);
	uvpx::StreamInfo info;
	if (demuxer.readHeaders(info))
	{
		if (info.width <= 0 || info.height <= 0 || info.width > uvpx::WebmDemuxer::MaxSide ||
		    info.height > uvpx::WebmDemuxer::MaxSide)
			__builtin_trap();
		size_t bytes = 0;
		demuxer.readPackets([&](const uvpx::Packet &packet) {
			bytes += packet.size;
			if (packet.size > size || bytes > size)
				__builtin_trap();
			return true;
		});
		if (info.audioTrack != 0)
		{
			uvpx::VorbisDecoder vorbis;
			if (vorbis.init(info.audioSetup.data(), info.audioSetup.size(), info.channels))
			{
				std::vector<float> out;
				vorbis.decode(data, size, out);
			}
		}
	}
	SDL_RWclose(ops);
	return 0;
}
