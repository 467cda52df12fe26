#pragma once
// Reads a WebM file from an SDL stream: the track headers first, then the coded frames in file
// order. Only what the player plays is kept: the first VP8 or VP9 video track and the chosen
// Vorbis audio track; every other track's frames are skipped unread.
#include <SDL_rwops.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace uvpx
{

enum class VideoCodec
{
	None,
	VP8,
	VP9
};

struct StreamInfo
{
	VideoCodec videoCodec = VideoCodec::None;
	uint64_t videoTrack = 0;
	int width = 0;
	int height = 0;
	// Nanoseconds a frame; 0 when the file does not say.
	uint64_t frameDuration = 0;
	// Seconds; negative when the file has no Duration element.
	double duration = -1;

	uint64_t audioTrack = 0;         // 0: none
	std::vector<uint8_t> audioSetup; // Vorbis headers, Xiph-laced as the file stores them
	int channels = 0;
	int frequency = 0;
};

struct Packet
{
	bool video = false;
	// Presentation time in nanoseconds from the start of the segment.
	int64_t time = 0;
	const uint8_t *data = nullptr;
	size_t size = 0;
};

class WebmDemuxer
{
public:
	// Largest frame the demuxer reads into memory; a bigger one is damage, not a frame.
	static constexpr uint64_t MaxPacketSize = 16u << 20;
	// Largest picture side accepted from a track header.
	static constexpr int MaxSide = 8192;

	// `stream` stays the caller's and must outlive the demuxer.
	WebmDemuxer(SDL_RWops *stream, int audioTrackIndex);

	// Reads from the start of the stream up to the first cluster. False, with `error()` set, when
	// the file is not WebM or has no playable video track.
	bool readHeaders(StreamInfo &info);

	// Rewinds and hands every frame of the chosen tracks to `sink` in file order, until the end
	// of the file, a damaged element (false, `error()` set) or `sink` returning false (true).
	bool readPackets(const std::function<bool(const Packet &)> &sink);

	const std::string &error() const { return error_; }

private:
	SDL_RWops *stream;
	int audioTrackIndex;
	StreamInfo info;
	uint64_t timecodeScale = 1000000;
	std::string error_;
};

} // namespace uvpx
