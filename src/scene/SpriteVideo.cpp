#include "scene/SpriteVideo.h"

#include "core/EngineState.h"
#include "core/video/MovieOpenHandler.h"
#include "core/video/VideoPlayer.h"
#include "filesystem/FileSystem.h"
#include "render/gl/GLFunctions.h"
#include "render/shader/ShaderBase.h"
#include "render/shader/SpriteUniforms.h"

#include <SDL_timer.h>
#include <cstring>
#include <vector>

namespace
{

// A game file played silently on a sprite: each sprite update advances it by the length of the
// previous update and uploads the frame that came due into three one-channel textures, which the
// sprite's shader turns into colour.
class WebmSpriteVideo final : public SpriteVideo
{
public:
	explicit WebmSpriteVideo(const SDL_RWops &opened) : stream(opened) {}

	~WebmSpriteVideo() override
	{
		if (textures[0])
			gl.DeleteTextures(3, textures);
		// The player reads the stream on its own thread until it is gone.
		player.reset();
		SDL_RWclose(&stream);
	}

	bool load()
	{
		player = std::make_unique<uvpx::VideoPlayer>();
		player->setOnVideoFinished(&WebmSpriteVideo::onFinished, this);
		if (player->load(&stream, 0, false) != 0)
			return false;
		const uvpx::VideoInfo info = player->videoInfo();
		w = info.width;
		h = info.height;
		createTextures();
		player->play();
		lastTicks = SDL_GetTicks();
		frameSeconds = 1.0f / 60;
		return true;
	}

	int width() const override { return w; }
	int height() const override { return h; }

	bool step() override
	{
		if (finished)
		{
			finished = false;
			return false;
		}
		player->update(frameSeconds);
		// Before the first frame is decoded, and while the frame due is already shown, there is
		// nothing to upload: the textures keep what they hold.
		if (const uvpx::VideoFrame *frame = player->lockFrame())
		{
			upload(*frame);
			player->unlockFrame();
		}
		const Uint32 now = SDL_GetTicks();
		frameSeconds = float(now - lastTicks) / 1000.0f;
		lastTicks = now;
		return true;
	}

	void restart() override
	{
		player->stop();
		player->play();
	}

	void playback(int action) override
	{
		switch (action)
		{
		case 0: player->play(); break;
		case 1: player->pause(); break;
		case 2: player->stop(); break;
		default: break;
		}
	}

	bool status(int kind) const override
	{
		switch (kind)
		{
		case 0: return player->isPlaying();
		case 1: return player->isPaused();
		case 2: return player->isStopped();
		default: return false;
		}
	}

	double playtime() const override { return player->playTime(); }
	float duration() const override { return player->duration(); }

	void bindPlanes(ShaderBase &program, SpriteUniforms &uniforms) override
	{
		uniforms.setTexture(textures[0]);
		uniforms.setTextureU(textures[1]);
		uniforms.setTextureV(textures[2]);
		program.setTexSizeInv(Vec2i{w, h});
	}

private:
	static void onFinished(void *self) { static_cast<WebmSpriteVideo *>(self)->finished = true; }

	void createTextures()
	{
		gl.GenTextures(3, textures);
		for (int i = 0; i < 3; ++i)
		{
			const int tw = i == 0 ? w : (w + 1) / 2, th = i == 0 ? h : (h + 1) / 2;
			gl.BindTexture(GL_TEXTURE_2D, textures[i]);
			gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
			gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
			gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
			gl.TexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, tw, th, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
		}
	}

	void upload(const uvpx::VideoFrame &frame)
	{
		// Rows of one byte a pixel are rarely a multiple of four bytes long.
		gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
		const int cw = (w + 1) / 2, ch = (h + 1) / 2;
		uploadPlane(textures[2], cw, ch, frame.v, frame.uvPitch);
		uploadPlane(textures[1], cw, ch, frame.u, frame.uvPitch);
		uploadPlane(textures[0], w, h, frame.y, frame.yPitch);
		gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
	}

	void uploadPlane(GLuint texture, int pw, int ph, const uint8_t *pixels, int pitch)
	{
		if (pw <= 0 || ph <= 0)
			return;
		const uint8_t *data = pixels;
		if (pitch != pw)
		{
			packed.resize(size_t(pw) * size_t(ph));
			for (int row = 0; row < ph; ++row)
				std::memcpy(packed.data() + size_t(row) * size_t(pw), pixels + size_t(row) * size_t(pitch), size_t(pw));
			data = packed.data();
		}
		gl.BindTexture(GL_TEXTURE_2D, texture);
		gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pw, ph, GL_LUMINANCE, GL_UNSIGNED_BYTE, data);
	}

	SDL_RWops stream;
	std::unique_ptr<uvpx::VideoPlayer> player;
	GLuint textures[3] = {0, 0, 0};
	int w = 0;
	int h = 0;
	Uint32 lastTicks = 0;
	float frameSeconds = 1.0f / 60;
	bool finished = false;
	// Rows of a plane whose pitch is wider than the plane, packed for the upload.
	std::vector<uint8_t> packed;
};

std::unique_ptr<SpriteVideo> openWebmVideo(const char *path)
{
	MovieOpenHandler handler;
	g_state->fileSystem().openWithHandler(handler, path);
	if (!handler.opened)
		return nullptr;
	auto video = std::make_unique<WebmSpriteVideo>(handler.stream);
	if (!video->load())
		return nullptr;
	return video;
}

} // namespace

SpriteVideo::Opener SpriteVideo::opener = &openWebmVideo;
