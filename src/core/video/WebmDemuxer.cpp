#include "core/video/WebmDemuxer.h"

#include <algorithm>
#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/webm_parser.h>

namespace uvpx
{
namespace
{

// Our own status codes (positive, so the parser never mistakes them for its own): they pause
// parsing, and Feed returns them.
constexpr int32_t StopAtCluster = 1;
// Counts as success in `readPackets`: the sink asked to stop, nothing went wrong.
constexpr int32_t StopBySink = 2;
constexpr int32_t PacketTooLarge = 3;

// Lets the parser read an SDL stream. It keeps its own `position`, so nothing else may move the
// stream during a pass.
class StreamReader : public webm::Reader
{
public:
	explicit StreamReader(SDL_RWops *stream) : stream(stream)
	{
		const Sint64 size = SDL_RWsize(stream);
		// A stream that cannot tell its size gets length 0, which makes every `Skip` report the
		// end of the file.
		length = size < 0 ? 0 : uint64_t(size);
		SDL_RWseek(stream, 0, RW_SEEK_SET);
	}

	webm::Status Read(std::size_t count, std::uint8_t *buffer, std::uint64_t *done) override
	{
		*done = 0;
		const size_t got = count ? SDL_RWread(stream, buffer, 1, count) : 0;
		// SDL returns 0 both at the end and on a read error, so either one is reported as the end
		// of the file.
		if (got == 0)
			return webm::Status(webm::Status::kEndOfFile);
		position += got;
		*done = got;
		return webm::Status(got == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
	}

	webm::Status Skip(std::uint64_t count, std::uint64_t *done) override
	{
		*done = 0;
		// Seeking past the end succeeds on some streams; the length is the one limit we trust.
		const uint64_t left = length > position ? length - position : 0;
		// With 100 bytes left, a request to skip 150 moves 100 and reports a partial result.
		const uint64_t step = std::min(count, left);
		if (step == 0 || SDL_RWseek(stream, Sint64(position + step), RW_SEEK_SET) < 0)
			return webm::Status(webm::Status::kEndOfFile);
		position += step;
		*done = step;
		return webm::Status(step == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
	}

	std::uint64_t Position() const override { return position; }

private:
	SDL_RWops *stream;
	uint64_t length = 0;
	uint64_t position = 0;
};

std::string describe(webm::Status status)
{
	switch (status.code)
	{
	case webm::Status::kEndOfFile: return "the file is truncated";
	case PacketTooLarge: return "a frame is too large";
	default: return "damaged data (code " + std::to_string(status.code) + ")";
	}
}

class HeaderCallback : public webm::Callback
{
public:
	HeaderCallback(StreamInfo &info, int audioTrackIndex) : info(info), audioTrackIndex(audioTrackIndex) {}

	webm::Status OnInfo(const webm::ElementMetadata &, const webm::Info &element) override
	{
		timecodeScale = element.timecode_scale.value();
		if (element.duration.is_present() && element.duration.value() > 0)
			durationTicks = element.duration.value();
		return webm::Status(webm::Status::kOkCompleted);
	}

	webm::Status OnTrackEntry(const webm::ElementMetadata &, const webm::TrackEntry &track) override
	{
		const webm::TrackType type = track.track_type.value();
		const std::string &codec = track.codec_id.value();
		// An unsupported video track leaves `videoCodec` at None, so a later one can still be
		// taken. Audio tracks are counted whatever their codec: index 1 means the file's second
		// audio track, and if that one is not usable Vorbis there is no sound.
		if (type == webm::TrackType::kVideo && info.videoCodec == VideoCodec::None && track.video.is_present())
			takeVideo(track, codec);
		else if (type == webm::TrackType::kAudio && audioSeen++ == audioTrackIndex)
			takeAudio(track, codec);
		return webm::Status(webm::Status::kOkCompleted);
	}

	webm::Status OnClusterBegin(const webm::ElementMetadata &, const webm::Cluster &, webm::Action *action) override
	{
		*action = webm::Action::kSkip;
		// Any status that is not ok makes `Feed` return, so the coded frames are not walked
		// through just to get the headers.
		return webm::Status(StopAtCluster);
	}

	uint64_t timecodeScale = 1000000;
	// Counted in units of `timecodeScale` nanoseconds; negative while no positive duration was
	// found.
	double durationTicks = -1;

private:
	void takeVideo(const webm::TrackEntry &track, const std::string &codec)
	{
		const VideoCodec kind = codec == "V_VP8"   ? VideoCodec::VP8
		                        : codec == "V_VP9" ? VideoCodec::VP9
		                                           : VideoCodec::None;
		const uint64_t w = track.video.value().pixel_width.value();
		const uint64_t h = track.video.value().pixel_height.value();
		if (kind == VideoCodec::None || w == 0 || h == 0 || w > uint64_t(WebmDemuxer::MaxSide) ||
		    h > uint64_t(WebmDemuxer::MaxSide) || track.track_number.value() == 0)
			return;
		info.videoCodec = kind;
		info.videoTrack = track.track_number.value();
		info.width = int(w);
		info.height = int(h);
		info.frameDuration = track.default_duration.value();
	}

	void takeAudio(const webm::TrackEntry &track, const std::string &codec)
	{
		if (codec != "A_VORBIS" || !track.audio.is_present() || !track.codec_private.is_present() ||
		    track.track_number.value() == 0)
			return;
		const double rate = track.audio.value().sampling_frequency.value();
		const uint64_t channels = track.audio.value().channels.value();
		// The rate test is written as a negated range so that NaN, which fails both comparisons,
		// is rejected too.
		if (!(rate >= 1000 && rate <= 384000) || channels < 1 || channels > 8)
			return;
		info.audioTrack = track.track_number.value();
		info.audioSetup = track.codec_private.value();
		info.channels = int(channels);
		info.frequency = int(rate);
	}

	StreamInfo &info;
	int audioTrackIndex;
	int audioSeen = 0;
};

class PacketCallback : public webm::Callback
{
public:
	PacketCallback(const StreamInfo &info, uint64_t timecodeScale, const std::function<bool(const Packet &)> &sink)
	    : info(info), scale(int64_t(std::min<uint64_t>(timecodeScale, 1u << 22))), sink(sink)
	{
	}

	webm::Status OnSegmentBegin(const webm::ElementMetadata &metadata, webm::Action *action) override
	{
		// The end is an absolute offset: position 40, header 12 and size 1000 give 1052. If any of
		// the three is unknown, `segmentEnd` stays 0.
		if (metadata.size != webm::kUnknownElementSize && metadata.position != webm::kUnknownElementPosition &&
		    metadata.header_size != webm::kUnknownHeaderSize)
			segmentEnd = metadata.position + metadata.header_size + metadata.size;
		*action = webm::Action::kRead;
		return webm::Status(webm::Status::kOkCompleted);
	}

	webm::Status OnClusterBegin(const webm::ElementMetadata &, const webm::Cluster &cluster,
	                            webm::Action *action) override
	{
		// Capped so that the sums below stay far inside 64 bits whatever the file claims.
		clusterTime = int64_t(std::min<uint64_t>(cluster.timecode.value(), uint64_t(1) << 40));
		*action = webm::Action::kRead;
		return webm::Status(webm::Status::kOkCompleted);
	}

	webm::Status OnSimpleBlockBegin(const webm::ElementMetadata &, const webm::SimpleBlock &block,
	                                webm::Action *action) override
	{
		return beginBlock(block, action);
	}

	webm::Status OnBlockBegin(const webm::ElementMetadata &, const webm::Block &block, webm::Action *action) override
	{
		return beginBlock(block, action);
	}

	webm::Status OnFrame(const webm::FrameMetadata &metadata, webm::Reader *reader,
	                     std::uint64_t *bytesRemaining) override
	{
		if (!inBlock)
			return webm::Callback::OnFrame(metadata, reader, bytesRemaining);
		if (*bytesRemaining > WebmDemuxer::MaxPacketSize)
			return webm::Status(PacketTooLarge);
		buffer.resize(size_t(*bytesRemaining));
		while (*bytesRemaining > 0)
		{
			uint64_t got = 0;
			const size_t offset = size_t(buffer.size() - *bytesRemaining);
			const webm::Status status = reader->Read(size_t(*bytesRemaining), buffer.data() + offset, &got);
			*bytesRemaining -= got;
			if (!status.ok())
				return status;
		}
		packet.data = buffer.data();
		packet.size = buffer.size();
		if (!sink(packet))
			return webm::Status(StopBySink);
		return webm::Status(webm::Status::kOkCompleted);
	}

	webm::Status OnSimpleBlockEnd(const webm::ElementMetadata &, const webm::SimpleBlock &) override
	{
		inBlock = false;
		return webm::Status(webm::Status::kOkCompleted);
	}

	webm::Status OnBlockEnd(const webm::ElementMetadata &, const webm::Block &) override
	{
		inBlock = false;
		return webm::Status(webm::Status::kOkCompleted);
	}

	uint64_t segmentEnd = 0;

private:
	// Runs before the block's frames arrive and sets the track kind and time they share; several
	// frames laced into one block get the same time.
	webm::Status beginBlock(const webm::Block &block, webm::Action *action)
	{
		const bool video = block.track_number == info.videoTrack;
		// Track number 0 stands for no audio, so it must not match a block that carries number 0.
		inBlock = video || (info.audioTrack != 0 && block.track_number == info.audioTrack);
		*action = inBlock ? webm::Action::kRead : webm::Action::kSkip;
		packet.video = video;
		// The block's timecode is relative to its cluster: cluster 5000, block 40 and scale
		// 1000000 give 5040000000 ns, or 5.04 s.
		packet.time = (clusterTime + block.timecode) * scale;
		return webm::Status(webm::Status::kOkCompleted);
	}

	const StreamInfo &info;
	// Nanoseconds per timecode unit, capped at 2^22. With the cluster time capped at 2^40 the
	// product is about 2^62, which fits in a signed 64-bit value.
	int64_t scale;
	const std::function<bool(const Packet &)> &sink;
	int64_t clusterTime = 0;
	bool inBlock = false;
	Packet packet;
	std::vector<uint8_t> buffer;
};

} // namespace

WebmDemuxer::WebmDemuxer(SDL_RWops *stream, int audioTrackIndex) : stream(stream), audioTrackIndex(audioTrackIndex) {}

bool WebmDemuxer::readHeaders(StreamInfo &out)
{
	info = StreamInfo();
	HeaderCallback callback(info, audioTrackIndex);
	StreamReader reader(stream);
	webm::WebmParser parser;
	const webm::Status status = parser.Feed(&callback, &reader);
	// A file that ends before any cluster is let through here; whether a video track was found
	// decides the result.
	if (status.code != StopAtCluster && !status.completed_ok() && status.code != webm::Status::kEndOfFile)
	{
		error_ = "not a WebM file: " + describe(status);
		return false;
	}
	if (info.videoCodec == VideoCodec::None)
	{
		error_ = "no VP8 or VP9 video track";
		return false;
	}
	// A duration of 12500 with the usual scale of 1000000 gives 12.5 seconds.
	if (callback.durationTicks > 0)
		info.duration = callback.durationTicks * double(callback.timecodeScale) / 1e9;
	timecodeScale = callback.timecodeScale;
	out = info;
	return true;
}

bool WebmDemuxer::readPackets(const std::function<bool(const Packet &)> &sink)
{
	PacketCallback callback(info, timecodeScale, sink);
	StreamReader reader(stream);
	webm::WebmParser parser;
	const webm::Status status = parser.Feed(&callback, &reader);
	if (status.completed_ok() || status.code == StopBySink)
		return true;
	// A live recording has no segment size: its file simply ends.
	if (status.code == webm::Status::kEndOfFile &&
	    (callback.segmentEnd == 0 || reader.Position() >= callback.segmentEnd))
		return true;
	error_ = describe(status);
	return false;
}

} // namespace uvpx
