#include "core/RenderThread.h"

#include "core/EngineState.h"
#include "core/EventPump.h"
#include "core/ResidentLibraries.h"
#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "render/gl/GLFunctions.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace
{

void destroyAudioContext(ALCcontext *context)
{
	if (!context)
		return;
	// OpenAL expects a context not to be current when it is destroyed.
	alcMakeContextCurrent(nullptr);
	alcDestroyContext(context);
}

} // namespace

void logVersionInfo()
{
	GLint maxTexture = 0;
	gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
	auto str = [](GLenum name) {
		// GetString gives null on an error; the log then gets an empty string.
		const GLubyte *s = gl.GetString(name);
		return s ? reinterpret_cast<const char *>(s) : "";
	};
	LogLine() << marked("OpenGL Info: Renderer   :") << str(GL_RENDERER);
	LogLine() << "                Version    :" << str(GL_VERSION);
	LogLine() << "                SL Version :" << str(GL_SHADING_LANGUAGE_VERSION);
	LogLine() << "                Max Texture Size:" << maxTexture << "x" << maxTexture;
	// The version of the headers built against, as major*1000 + minor*100 + patch: 2, 0, 18 prints
	// as 2018.
	LogLine() << marked("SDL Info: Main Version :") << SDL_COMPILEDVERSION;
	LogLine() << "             TTF Version  :"
	          << SDL_VERSIONNUM(SDL_TTF_MAJOR_VERSION, SDL_TTF_MINOR_VERSION, SDL_TTF_PATCHLEVEL);
	LogLine() << "             IMG Version  :"
	          << SDL_VERSIONNUM(SDL_IMAGE_MAJOR_VERSION, SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL);
}

int renderThreadMain(void *data)
{
	ThreadBridge &bridge = *static_cast<ThreadBridge *>(data);

	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_GLContext context = SDL_GL_CreateContext(bridge.window);
	if (!context)
	{
		bridge.setStartupError(marked("Failed to create OpenGL context: ") + SDL_GetError());
		return 0;
	}

	keepLoadedLibrariesResident();

	try
	{
		loadGlFunctions();
	}
	catch (const Exception &e)
	{
		bridge.setStartupError(e.message());
		SDL_GL_DeleteContext(context);
		return 0;
	}

	gl.ClearColor(0, 0, 0, 1);
	gl.Clear(GL_COLOR_BUFFER_BIT);
	SDL_GL_SwapWindow(bridge.window);
	SDL_GL_SetSwapInterval(bridge.config.vsync ? 1 : 0);

	// Without a context the game can still run, silently, like without a device.
	ALCcontext *alContext = nullptr;
	if (!bridge.config.disableAudio)
	{
		alContext = alcCreateContext(bridge.audioDevice, nullptr);
		if (alContext)
		{
			alcMakeContextCurrent(alContext);
		}
		else
		{
			LogLine() << marked("OpenAL: Failed to create OpenAL context, now disable the audio.");
			bridge.config.disableAudio = true;
		}
	}

	try
	{
		createEngineState(bridge);
	}
	catch (const Exception &e)
	{
		bridge.setStartupError(e.message());
		destroyAudioContext(alContext);
		SDL_GL_DeleteContext(context);
		return 0;
	}

	logVersionInfo();
	bridge.gameFailed = !bridge.runScripts(bridge);

	// From here on the main thread may end its loop and join this thread.
	bridge.scriptsEnded.store(true, std::memory_order_release);
	bridge.terminateAck.store(true, std::memory_order_release);
	bridge.eventPump->requestQuit();

	destroyEngineState();
	destroyAudioContext(alContext);
	SDL_GL_DeleteContext(context);
	return 0;
}
