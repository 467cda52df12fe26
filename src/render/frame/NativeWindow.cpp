#include "render/frame/NativeWindow.h"

#include <SDL_syswm.h>

uint64_t nativeWindowHandle(SDL_Window *window)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!window || !SDL_GetWindowWMInfo(window, &info))
		return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
	if (info.subsystem == SDL_SYSWM_X11)
		return uint64_t(info.info.x11.window);
#endif
	return 0;
}
