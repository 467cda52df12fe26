#include "core/video/VideoPlayer.h"

#include "core/base/LogLine.h"
#include "core/video/I420Frame.h"
#include "core/video/VorbisDecoder.h"
#include "core/video/WebmDemuxer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

namespace uvpx
{
namespace
{

enum class State
{
	Stopped,
	Playing,
	Paused
};

// Memory the queued frames of one player may take; large videos queue fewer frames.
constexpr size_t FrameMemoryBudget = size_t(256) << 20;
// Play times are sums of float steps: a frame due at 1/30 s must not wait a whole step longer
// because thirty steps of 1/30 add up to a hair under 1.
constexpr double DueSlack = 0.0005;
// Frame length assumed when the file names none and there is only one frame to go by.
constexpr double FallbackFrameSeconds = 1.0 / 30;
// A frame later than this after the previous one (or the start) in a file without a Duration,
// or later than the Duration plus a second, is damage: waiting for it would look like a hang.
constexpr double MaxFrameGap = 60;

const char *codecName(VideoCodec codec) { return codec == VideoCodec::VP9 ? "VP9" : "VP8"; }

vpx_codec_iface_t *decoderFor(VideoCodec codec)
{
	return codec == VideoCodec::VP9 ? vpx_codec_vp9_dx() : vpx_codec_vp8_dx();
}

} // namespace

struct VideoPlayer::Private
{
	VideoConfig config;
	SDL_RWops *stream = nullptr;
	std::unique_ptr<WebmDemuxer> demuxer;
	StreamInfo stream_;
	VideoInfo info;
	bool loaded = false;
	vpx_codec_ctx_t codec{};
	bool codecOpen = false;

	AudioCallback onAudio = nullptr;
	void *audioUser = nullptr;
	FinishedCallback onFinished = nullptr;
	void *finishedUser = nullptr;

	// Render or main thread only.
	State state = State::Stopped;
	double playTime = 0;
	bool finishedSent = false;

	// Shared with the decoding thread, under `lock`.
	mutable std::mutex lock;
	std::condition_variable wake;
	std::vector<std::unique_ptr<I420Frame>> frames;
	std::vector<I420Frame *> spare;
	std::deque<I420Frame *> ready;
	I420Frame *locked = nullptr;
	size_t queueLimit = 1;
	bool abort = false;
	bool endOfStream = false;
	double streamEnd = 0; // seconds: end of the last frame decoded so far
	bool noteShown = false;

	std::thread worker;

	~Private()
	{
		halt();
		if (codecOpen)
			vpx_codec_destroy(&codec);
	}

	void start()
	{
		abort = false;
		endOfStream = false;
		streamEnd = 0;
		worker = std::thread([this] {
			// Nothing may escape a thread: out of memory on a huge frame ends the video instead.
			try
			{
				run();
			}
			catch (const std::exception &e)
			{
				LogLine() << "[Video] Playback ends early:" << e.what();
				std::lock_guard<std::mutex> guard(lock);
				endOfStream = true;
			}
		});
	}

	void halt()
	{
		if (!worker.joinable())
			return;
		{
			std::lock_guard<std::mutex> guard(lock);
			abort = true;
		}
		wake.notify_all();
		worker.join();
		std::lock_guard<std::mutex> guard(lock);
		for (I420Frame *f : ready)
			spare.push_back(f);
		ready.clear();
	}

	// -- decoding thread --

	void run()
	{
		std::unique_ptr<VorbisDecoder> vorbis;
		if (info.hasAudio && onAudio)
		{
			vorbis = std::make_unique<VorbisDecoder>();
			if (!vorbis->init(stream_.audioSetup.data(), stream_.audioSetup.size(), stream_.channels))
				vorbis.reset();
		}
		std::vector<float> samples;
		std::string failure;
		double origin = -1, lastTime = -1, frameSeconds = stream_.frameDuration / 1e9;

		const bool clean = demuxer->readPackets([&](const Packet &packet) {
			if (stopping())
				return false;
			if (!packet.video)
			{
				if (vorbis)
				{
					samples.clear();
					vorbis->decode(packet.data, packet.size, samples);
					if (!samples.empty())
						onAudio(audioUser, samples.data(), samples.size());
				}
				return true;
			}
			// Times count from the first frame: a recording cut out of a longer one starts late.
			double time = double(packet.time) / 1e9;
			if (origin < 0)
				origin = time;
			time -= origin;
			const double latest = stream_.duration > 0 ? stream_.duration + 1 : std::max(lastTime, 0.0) + MaxFrameGap;
			if (time > latest)
			{
				failure = "a frame is stamped " + std::to_string(time) + " s, past the end of the video";
				return false;
			}
			if (stream_.frameDuration == 0 && lastTime >= 0 && time > lastTime)
				frameSeconds = time - lastTime;
			lastTime = time;
			if (!decode(packet, time, frameSeconds, failure))
				return false;
			return true;
		});
		if (!clean)
			failure = demuxer->error();
		if (!failure.empty())
			LogLine() << "[Video] Playback ends early:" << failure;

		std::lock_guard<std::mutex> guard(lock);
		endOfStream = true;
		wake.notify_all();
	}

	bool stopping()
	{
		std::lock_guard<std::mutex> guard(lock);
		return abort;
	}

	// The decoder allocates for whatever size a key frame states, so a frame that claims another
	// size than the track's is refused before it is decoded; a size change that only the decoded
	// picture shows (a VP9 inter frame) is refused after.
	bool sizeMatches(int width, int height, double time, std::string &failure) const
	{
		if (width == info.width && height == info.height)
			return true;
		failure = std::string(codecName(stream_.videoCodec)) + " frame at " + std::to_string(time) + " s is " +
		          std::to_string(width) + "x" + std::to_string(height) + ", the track " + std::to_string(info.width) +
		          "x" + std::to_string(info.height);
		return false;
	}

	bool declaredSizeMatches(const Packet &packet, double time, std::string &failure) const
	{
		vpx_codec_stream_info_t declared{};
		declared.sz = sizeof(declared);
		if (vpx_codec_peek_stream_info(decoderFor(stream_.videoCodec), packet.data, unsigned(packet.size), &declared) !=
		    VPX_CODEC_OK)
			return true; // the decoder gives the reason
		if (declared.w == 0 && declared.h == 0)
			return true; // no size in this frame's header
		return sizeMatches(int(declared.w), int(declared.h), time, failure);
	}

	bool decode(const Packet &packet, double time, double frameSeconds, std::string &failure)
	{
		if (!declaredSizeMatches(packet, time, failure))
			return false;
		if (vpx_codec_decode(&codec, packet.data, unsigned(packet.size), nullptr, 0) != VPX_CODEC_OK)
		{
			const char *detail = vpx_codec_error_detail(&codec);
			failure = std::string(codecName(stream_.videoCodec)) + " frame at " + std::to_string(time) +
			          " s does not decode: " + vpx_codec_error(&codec) +
			          (detail ? std::string(" (") + detail + ")" : "");
			return false;
		}
		vpx_codec_iter_t iter = nullptr;
		while (const vpx_image_t *image = vpx_codec_get_frame(&codec, &iter))
		{
			if (!I420Frame::readable(*image))
			{
				failure = "frames of pixel format " + std::to_string(int(image->fmt)) + " cannot be shown";
				return false;
			}
			if (!sizeMatches(int(image->d_w), int(image->d_h), time, failure))
				return false;
			noteConversion(*image);
			I420Frame *target = takeSpare();
			if (!target)
				return false;
			target->assign(*image);
			target->frame.time = time;
			std::lock_guard<std::mutex> guard(lock);
			ready.push_back(target);
			streamEnd = std::max(streamEnd, time + (frameSeconds > 0 ? frameSeconds : FallbackFrameSeconds));
		}
		return true;
	}

	void noteConversion(const vpx_image_t &image)
	{
		if (noteShown)
			return;
		noteShown = true;
		const std::string what = I420Frame::conversionOf(image);
		if (!what.empty())
			LogLine() << "[Video] Converting" << what << "frames to 8-bit 4:2:0";
	}

	// A free frame buffer, waiting while the queue is full; null once the player stops.
	I420Frame *takeSpare()
	{
		std::unique_lock<std::mutex> guard(lock);
		wake.wait(guard, [this] { return abort || ready.size() < queueLimit; });
		if (abort)
			return nullptr;
		if (!spare.empty())
		{
			I420Frame *f = spare.back();
			spare.pop_back();
			return f;
		}
		frames.push_back(std::make_unique<I420Frame>(info.width, info.height));
		return frames.back().get();
	}
};

VideoPlayer::VideoPlayer(const VideoConfig &config) : p(new Private) { p->config = config; }

VideoPlayer::~VideoPlayer() { delete p; }

int VideoPlayer::load(SDL_RWops *stream, int audioTrack, bool)
{
	if (p->loaded)
		return AlreadyLoaded;
	if (!stream)
		return NotWebM;
	auto demuxer = std::make_unique<WebmDemuxer>(stream, audioTrack);
	StreamInfo s;
	if (!demuxer->readHeaders(s))
	{
		LogLine() << "[Video] Cannot play the file:" << demuxer->error();
		return NotWebM;
	}

	vpx_codec_dec_cfg_t cfg{};
	cfg.threads = unsigned(std::clamp(p->config.decodeThreadsCount, 1, 16));
	cfg.w = unsigned(s.width);
	cfg.h = unsigned(s.height);
	if (vpx_codec_dec_init(&p->codec, decoderFor(s.videoCodec), &cfg, 0) != VPX_CODEC_OK)
	{
		LogLine() << "[Video] No" << codecName(s.videoCodec) << "decoder:" << vpx_codec_error(&p->codec);
		return NoDecoder;
	}
	p->codecOpen = true;

	bool audio = false;
	if (s.audioTrack != 0)
	{
		VorbisDecoder probe;
		audio = probe.init(s.audioSetup.data(), s.audioSetup.size(), s.channels);
		if (!audio)
			LogLine() << "[Video] The sound track's headers are damaged; the video plays silently";
	}

	p->stream = stream;
	p->demuxer = std::move(demuxer);
	p->stream_ = s;
	p->info.width = s.width;
	p->info.height = s.height;
	p->info.duration = s.duration > 0 ? float(s.duration) : 0;
	p->info.frameRate = s.frameDuration ? float(1e9 / double(s.frameDuration)) : 0;
	p->info.hasAudio = audio;
	p->info.channels = audio ? s.channels : 0;
	p->info.frequency = audio ? s.frequency : 0;
	const size_t perFrame = I420Frame::bytesFor(s.width, s.height);
	const size_t wanted = size_t(std::clamp(p->config.frameBufferCount, 1, 64));
	p->queueLimit = std::clamp(FrameMemoryBudget / perFrame, size_t(1), wanted);
	p->loaded = true;
	return Ok;
}

VideoInfo VideoPlayer::videoInfo() const
{
	VideoInfo info = p->info;
	info.duration = duration();
	return info;
}

void VideoPlayer::setOnAudioData(AudioCallback callback, void *user)
{
	p->onAudio = callback;
	p->audioUser = user;
}

void VideoPlayer::setOnVideoFinished(FinishedCallback callback, void *user)
{
	p->onFinished = callback;
	p->finishedUser = user;
}

void VideoPlayer::play()
{
	if (!p->loaded)
		return;
	if (!p->worker.joinable())
		p->start();
	p->state = State::Playing;
}

void VideoPlayer::pause()
{
	if (p->state == State::Playing)
		p->state = State::Paused;
}

void VideoPlayer::stop()
{
	p->halt();
	p->state = State::Stopped;
	p->playTime = 0;
	p->finishedSent = false;
}

bool VideoPlayer::isPlaying() const { return p->state == State::Playing; }
bool VideoPlayer::isPaused() const { return p->state == State::Paused; }
bool VideoPlayer::isStopped() const { return p->state == State::Stopped; }

void VideoPlayer::update(float seconds)
{
	if (p->state != State::Playing)
		return;
	if (seconds > 0)
		p->playTime += seconds;
	double end = p->stream_.duration > 0 ? p->stream_.duration : std::numeric_limits<double>::infinity();
	{
		// A file that ends early (truncated, damaged, or without a Duration element) ends once its
		// last frame has had its time on screen.
		std::lock_guard<std::mutex> guard(p->lock);
		if (p->endOfStream && p->ready.empty())
			end = std::min(end, p->streamEnd);
	}
	if (p->playTime + DueSlack >= end && !p->finishedSent)
	{
		p->finishedSent = true;
		if (p->onFinished)
			p->onFinished(p->finishedUser);
	}
}

const VideoFrame *VideoPlayer::lockFrame()
{
	std::lock_guard<std::mutex> guard(p->lock);
	if (p->locked)
		return nullptr;
	I420Frame *due = nullptr;
	while (!p->ready.empty() && p->ready.front()->frame.time <= p->playTime + DueSlack)
	{
		if (due)
			p->spare.push_back(due);
		due = p->ready.front();
		p->ready.pop_front();
	}
	if (due)
		p->wake.notify_all();
	p->locked = due;
	return due ? &due->frame : nullptr;
}

void VideoPlayer::unlockFrame()
{
	{
		std::lock_guard<std::mutex> guard(p->lock);
		if (!p->locked)
			return;
		p->spare.push_back(p->locked);
		p->locked = nullptr;
	}
	p->wake.notify_all();
}

double VideoPlayer::playTime() const { return p->playTime; }

float VideoPlayer::duration() const
{
	if (p->stream_.duration > 0)
		return float(p->stream_.duration);
	std::lock_guard<std::mutex> guard(p->lock);
	return p->endOfStream ? float(p->streamEnd) : 0.f;
}

} // namespace uvpx
