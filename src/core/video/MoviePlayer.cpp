#include "core/video/MoviePlayer.h"

#include "core/EngineState.h"
#include "core/EventPump.h"
#include "core/SoundProbe.h"
#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "core/video/MovieOpenHandler.h"
#include "core/video/VideoPlayer.h"
#include "filesystem/FileSystem.h"

#include <algorithm>
#include <cstring>

void MoviePlayer::playFile(ThreadBridge &bridge, const std::string &path, int width, int height,
                           const std::string &title, bool skippable)
{
	// The render thread waits in Graphics.play_movie meanwhile, so the file system is ours.
	MovieOpenHandler handler;
	try
	{
		g_state->fileSystem().openWithHandler(handler, path.c_str());
	}
	catch (const Exception &e)
	{
		// A missing movie is skipped without a word; one that is there but cannot be read is named.
		if (e.kind != Exception::FileNotFound)
			LogLine() << marked(e.message());
		return;
	}
	if (!handler.opened)
		return;

	bool quit = false;
	{
		MoviePlayer movie(bridge.config);
		if (movie.open(&handler.stream, width, height, title.c_str()))
			quit = movie.play(skippable);
		movie.close();
	}
	SDL_RWclose(&handler.stream);

	// Key and button releases went to the movie loop, which drops them: nothing may stay held.
	if (bridge.eventPump)
		bridge.eventPump->clearInput();
	if (bridge.window)
		SDL_RaiseWindow(bridge.window);
	if (quit)
	{
		SDL_Event e;
		SDL_zero(e);
		e.type = SDL_QUIT;
		SDL_PushEvent(&e);
	}
}

MoviePlayer::MoviePlayer(const GameConfig &config) : config(config) {}

MoviePlayer::~MoviePlayer() { close(); }

bool MoviePlayer::open(SDL_RWops *stream, int w, int h, const char *title)
{
	width = w;
	height = h;
	player = new uvpx::VideoPlayer(uvpx::VideoConfig());
	if (player->load(stream, 0, false) != 0)
		return false;
	player->setOnAudioData(&MoviePlayer::onAudioData, this);
	player->setOnVideoFinished(&MoviePlayer::onFinished, this);

	window = SDL_CreateWindow(title && *title ? title : config.title.c_str(), SDL_WINDOWPOS_CENTERED,
	                          SDL_WINDOWPOS_CENTERED, std::max(w, 1), std::max(h, 1), SDL_WINDOW_SHOWN);
	if (!window)
	{
		LogLine() << "[Movie] Cannot make the movie window:" << SDL_GetError();
		return false;
	}
	SDL_SetWindowInputFocus(window);
	renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
	if (!renderer)
		renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
	if (!renderer)
	{
		LogLine() << "[Movie] Cannot draw into the movie window:" << SDL_GetError();
		return false;
	}
	const uvpx::VideoInfo info = player->videoInfo();
	texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, info.width, info.height);
	if (!texture)
	{
		LogLine() << "[Movie] Cannot make the movie texture:" << SDL_GetError();
		return false;
	}
	if (!config.disableAudio && info.hasAudio && !openAudio())
		LogLine() << "[Movie] No sound device:" << SDL_GetError() << "- the movie plays silently";
	return true;
}

bool MoviePlayer::openAudio()
{
	if (!SDL_WasInit(SDL_INIT_AUDIO))
	{
		SDL_SetError("sound is not started");
		return false;
	}
	const uvpx::VideoInfo info = player->videoInfo();
	SDL_AudioSpec want{}, have{};
	want.freq = info.frequency;
	want.format = AUDIO_F32LSB;
	want.channels = Uint8(info.channels);
	want.samples = 4096;
	want.callback = &MoviePlayer::pullAudio;
	want.userdata = this;
	// Without a device the libraries' probing lines stay out of the log, as at start-up.
	SoundProbe probe;
	audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
	probe.finish(audioDevice != 0);
	if (audioDevice == 0)
		return false;
	if (have.format != AUDIO_F32LSB)
	{
		SDL_CloseAudioDevice(audioDevice);
		audioDevice = 0;
		SDL_SetError("the device does not take float samples");
		return false;
	}
	SDL_PauseAudioDevice(audioDevice, 0);
	return true;
}

bool MoviePlayer::play(bool skippable)
{
	if (!player)
		return false;
	player->play();
	if (audioDevice)
		SDL_PauseAudioDevice(audioDevice, 0);
	Uint32 last = SDL_GetTicks();
	SDL_RaiseWindow(window);
	float step = 1.0f / 60;
	bool quitSeen = false;

	while (true)
	{
		bool end = false;
		SDL_Event e;
		if (SDL_PollEvent(&e))
		{
			const bool quit =
			    e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
			const bool escape = e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE;
			if (skippable && (quit || escape))
				end = true;
			// A quit request (a signal, the last window closed) is the game's end, not only the
			// movie's: it goes back to the event loop even when it also skipped the movie.
			if (e.type == SDL_QUIT || (quit && !skippable))
				quitSeen = true;
		}

		player->update(step);
		bool shown = false;
		if (const uvpx::VideoFrame *frame = player->lockFrame())
		{
			SDL_UpdateYUVTexture(texture, nullptr, frame->y, frame->yPitch, frame->u, frame->uvPitch, frame->v,
			                     frame->uvPitch);
			player->unlockFrame();
			SDL_RenderClear(renderer);
			SDL_RenderCopy(renderer, texture, nullptr, nullptr);
			SDL_RenderPresent(renderer);
			shown = true;
		}
		if (finished)
			end = true;
		if (end)
			break;
		// Presenting waits for the display; between frames nothing else would.
		if (!shown)
			SDL_Delay(1);

		const Uint32 now = SDL_GetTicks();
		step = float(now - last) / 1000.0f;
		last = now;
	}
	return quitSeen;
}

void MoviePlayer::close()
{
	// The decoding thread calls back into this object until the player is gone.
	delete player;
	player = nullptr;
	if (audioDevice)
	{
		SDL_CloseAudioDevice(audioDevice);
		audioDevice = 0;
	}
	if (texture)
		SDL_DestroyTexture(texture);
	if (renderer)
		SDL_DestroyRenderer(renderer);
	if (window)
		SDL_DestroyWindow(window);
	texture = nullptr;
	renderer = nullptr;
	window = nullptr;
}

void MoviePlayer::onAudioData(void *self, const float *data, size_t count)
{
	MoviePlayer *m = static_cast<MoviePlayer *>(self);
	if (m->config.disableAudio || !m->audioDevice)
		return;
	std::lock_guard<std::mutex> guard(m->samplesLock);
	// What the device has taken is dropped once it is the larger part, so the queue does not
	// grow with the movie.
	if (m->readPos > 0 && m->readPos * 2 >= m->samples.size())
	{
		m->samples.erase(m->samples.begin(), m->samples.begin() + ptrdiff_t(m->readPos));
		m->readPos = 0;
	}
	m->samples.insert(m->samples.end(), data, data + count);
}

void MoviePlayer::onFinished(void *self) { static_cast<MoviePlayer *>(self)->finished = true; }

void MoviePlayer::pullAudio(void *self, Uint8 *out, int bytes)
{
	MoviePlayer *m = static_cast<MoviePlayer *>(self);
	const size_t wanted = size_t(bytes) / sizeof(float);
	std::lock_guard<std::mutex> guard(m->samplesLock);
	if (m->samples.size() - m->readPos < wanted)
	{
		// An underrun: silence now, and what is queued waits for the next pull.
		std::memset(out, 0, size_t(bytes));
		return;
	}
	std::memcpy(out, m->samples.data() + m->readPos, wanted * sizeof(float));
	m->readPos += wanted;
}
