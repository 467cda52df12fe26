#include "support/GLTestContext.h"

#include "core/ResidentLibraries.h"
#include "core/base/Exception.h"
#include "render/gl/GLFunctions.h"

#include <cstdlib>

GLTestContext::GLTestContext(Profile profile, int width, int height)
{
	// Mesa hands out its newest ES version whatever is asked; this makes ES contexts real 2.0 ones
	// (no framebuffer blit, no core vertex arrays). Set before every context, desktop ones too: a
	// driver kept resident reads it only at the first context of the process. A value already
	// given wins.
	setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		err = SDL_GetError();
		return;
	}
	SDL_GL_ResetAttributes();
	if (profile == ES2)
	{
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	}
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!window)
	{
		err = SDL_GetError();
		return;
	}
	context = SDL_GL_CreateContext(window);
	if (!context)
	{
		err = SDL_GetError();
		return;
	}
	keepLoadedLibrariesResident();
	try
	{
		loadGlFunctions();
	}
	catch (const Exception &e)
	{
		static char msg[512];
		SDL_strlcpy(msg, e.message(), sizeof(msg));
		err = msg;
		SDL_GL_DeleteContext(context);
		context = nullptr;
	}
}

GLTestContext::~GLTestContext()
{
	if (context)
		SDL_GL_DeleteContext(context);
	if (window)
		SDL_DestroyWindow(window);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<uint8_t> GLTestContext::readPixels(int x, int y, int w, int h)
{
	std::vector<uint8_t> px((size_t)w * h * 4);
	gl.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
	return px;
}
