// The script-visible Graphics module: module functions over the engine's one Graphics.
#include "binding/BindingInit.h"
#include "binding/BindingUtil.h"
#include "binding/BitmapBinding.h"
#include "core/EngineState.h"
#include "render/bitmap/Bitmap.h"
#include "render/frame/Graphics.h"
#include "render/shader/CustomShader.h"

namespace
{

// Exposes the engine's one Graphics object to scripts as functions of the Graphics module. A call
// unpacks its arguments with parseArguments, forwards them to the object reached through g_state,
// and turns the result into a Ruby value; no state is kept on this side. g_state must be set
// before such a call, because it is dereferenced without a test. Registration itself does not
// touch it, so graphicsBindingInit can run earlier. Only delay and get_ticks use static functions
// and need no Graphics object.
Graphics &graphics() { return g_state->graphics(); }

VALUE flag(bool on) { return on ? Qtrue : Qfalse; }

// Setters call this before they return argv[0], so the argument list has been parsed by the time
// that slot is read.
int intArgument(int argc, VALUE *argv)
{
	int v = 0;
	parseArguments(argc, argv, "i", &v);
	return v;
}

bool boolArgument(int argc, VALUE *argv)
{
	bool v = false;
	parseArguments(argc, argv, "b", &v);
	return v;
}

RB_METHOD(graphicsUpdate)
{
	graphics().update();
	// An error left pending by a hook is thrown only here, once update() has returned, so it does
	// not cut through the native frame work.
	throwPendingHookError();
	return Qnil;
}

RB_METHOD(graphicsFreeze)
{
	graphics().freeze();
	return Qnil;
}

RB_METHOD(graphicsTransition)
{
	// Used for arguments left out: transition() runs with 8 frames and a vague value of 40.
	int frames = 8, vague = 40;
	VALUE image = Qnil;
	// The count is needed because image is nil both when omitted and when passed as nil.
	int given = parseArguments(argc, argv, "|ioi", &frames, &image, &vague);
	// transition(20) has a count of 1 and fades without an image, transition(20, "x") loads the
	// image from a file, and transition(20, bmp, 10) uses a bitmap that is already loaded.
	if (given < 2)
		graphics().transition(frames, 0, vague);
	else if (RB_TYPE_P(image, T_STRING))
		graphics().transitionFromFile(frames, StringValueCStr(image), vague);
	else
		// nil too: only an omitted image means a plain fade.
		graphics().transition(frames, getPrivateDataCheck<Bitmap>(image, BitmapType), vague);
	return Qnil;
}

RB_METHOD(graphicsFrameReset)
{
	graphics().frameReset();
	return Qnil;
}

RB_METHOD(graphicsReset)
{
	graphics().reset();
	return Qnil;
}

RB_METHOD(graphicsFrameRate) { return INT2NUM(graphics().frameRate()); }

RB_METHOD(graphicsSetFrameRate)
{
	graphics().setFrameRate(intArgument(argc, argv));
	// Gives back the argument as passed, while frame_rate asks the native object again.
	return argv[0];
}

RB_METHOD(graphicsFrameCount) { return INT2NUM(graphics().frameCount()); }

RB_METHOD(graphicsSetFrameCount)
{
	graphics().setFrameCount(intArgument(argc, argv));
	return argv[0];
}

RB_METHOD(graphicsWidth) { return INT2NUM(graphics().width()); }
RB_METHOD(graphicsHeight) { return INT2NUM(graphics().height()); }

RB_METHOD(graphicsWait)
{
	graphics().wait(intArgument(argc, argv));
	return Qnil;
}

RB_METHOD(graphicsFadeout)
{
	graphics().fadeout(intArgument(argc, argv));
	return Qnil;
}

RB_METHOD(graphicsFadein)
{
	graphics().fadein(intArgument(argc, argv));
	return Qnil;
}

// Each call takes a new snapshot and passes it straight to wrapBitmap, which provides the script
// object.
RB_METHOD(graphicsSnapToBitmap) { return wrapBitmap(graphics().snapToBitmap()); }

RB_METHOD(graphicsResizeScreen)
{
	int w = 0, h = 0;
	parseArguments(argc, argv, "ii", &w, &h);
	graphics().resizeScreen(w, h);
	return Qnil;
}

RB_METHOD(graphicsResizeWindow)
{
	int w = 0, h = 0;
	parseArguments(argc, argv, "ii", &w, &h);
	graphics().resizeWindow(w, h);
	return Qnil;
}

// Converted as an unsigned 64-bit value, since a window handle can be as wide as a pointer and an
// int conversion could cut it off.
RB_METHOD(graphicsWindowHwnd) { return ULL2NUM(graphics().windowHandle()); }

RB_METHOD(graphicsBrightness) { return INT2NUM(graphics().brightness()); }

RB_METHOD(graphicsSetBrightness)
{
	graphics().setBrightness(intArgument(argc, argv));
	return argv[0];
}

RB_METHOD(graphicsPlayMovie)
{
	const char *file = nullptr, *title = nullptr;
	// The default size is read at the time of the call, so play_movie("a") uses the current width
	// and height. Both must be set before parsing, which overwrites only what the script supplies.
	int w = graphics().width(), h = graphics().height();
	bool skippable = true;
	// Only the file is required. The options are positional, so a script that wants to pass
	// skippable must also pass width, height and title.
	parseArguments(argc, argv, "z|iizb", &file, &w, &h, &title, &skippable);
	// title is still null here when the script gave none.
	graphics().playMovie(file, w, h, title, skippable);
	return Qnil;
}

RB_METHOD(graphicsSetWindowPosition)
{
	int x = 0, y = 0;
	parseArguments(argc, argv, "ii", &x, &y);
	graphics().setWindowPosition(x, y);
	return Qnil;
}

RB_METHOD(graphicsGetWindowPosition)
{
	SDL_Point pt = graphics().windowPosition();
	// Position and size go out as two-element arrays, so a script can write x, y =
	// Graphics.get_window_position.
	return rb_ary_new_from_args(2, INT2NUM(pt.x), INT2NUM(pt.y));
}

RB_METHOD(graphicsGetWindowSize)
{
	SDL_Point pt = graphics().windowSize();
	return rb_ary_new_from_args(2, INT2NUM(pt.x), INT2NUM(pt.y));
}

RB_METHOD(graphicsGetDisplayInfo)
{
	int w = 0, h = 0, rate = 0;
	// The native call fills the three variables by reference; the script gets them as [width,
	// height, rate].
	graphics().displayInfo(w, h, rate);
	return rb_ary_new_from_args(3, INT2NUM(w), INT2NUM(h), INT2NUM(rate));
}

RB_METHOD(graphicsBackgroundExec) { return flag(graphics().backgroundExec()); }

RB_METHOD(graphicsSetBackgroundExec)
{
	bool on = boolArgument(argc, argv);
	graphics().setBackgroundExec(on);
	// Returns the parsed flag as true or false, not the argument object. The other boolean setters
	// built on boolArgument do the same.
	return flag(on);
}

RB_METHOD(graphicsFullscreen) { return flag(graphics().fullscreen()); }

RB_METHOD(graphicsSetFullscreen)
{
	bool on = boolArgument(argc, argv);
	graphics().setFullscreen(on);
	return flag(on);
}

RB_METHOD(graphicsVsync) { return flag(graphics().vsync()); }

RB_METHOD(graphicsSetVsync)
{
	bool on = boolArgument(argc, argv);
	graphics().setVsync(on);
	return flag(on);
}

RB_METHOD(graphicsFrameSkip) { return flag(graphics().frameSkip()); }

RB_METHOD(graphicsSetFrameSkip)
{
	bool on = boolArgument(argc, argv);
	graphics().setFrameSkip(on);
	return flag(on);
}

RB_METHOD(graphicsWindowTitle)
{
	// Held in a local so that the text stays valid while Ruby copies it. The explicit length keeps
	// the whole title, and the new string is tagged as UTF-8.
	std::string t = graphics().windowTitle();
	return rb_utf8_str_new(t.data(), long(t.size()));
}

RB_METHOD(graphicsSetWindowTitle)
{
	const char *title = nullptr;
	parseArguments(argc, argv, "z", &title);
	graphics().setWindowTitle(title);
	return Qnil;
}

RB_METHOD(graphicsSetWindowIcon)
{
	VALUE icon = Qnil;
	parseArguments(argc, argv, "o", &icon);
	// The type is checked before the reference is formed, so an object of another class does not
	// reach the native call.
	graphics().setWindowIcon(*getPrivateDataCheck<Bitmap>(icon, BitmapType));
	return Qnil;
}

RB_METHOD(graphicsAverageFps) { return INT2NUM(graphics().averageFps()); }

RB_METHOD(graphicsDelay)
{
	// Static, so it does not go through g_state.
	Graphics::delay(intArgument(argc, argv));
	return Qnil;
}

// Converted as unsigned, so large counts stay positive: 3000000000 would read as -1294967296
// through a signed int.
RB_METHOD(graphicsGetTicks) { return UINT2NUM(Graphics::ticks()); }

RB_METHOD(graphicsSetFixedRatio)
{
	// This setting is an integer on the script side: 0 turns it off and any other number, such as
	// 5, turns it on. The getter answers with 1 or 0, not true or false.
	graphics().setFixedRatio(intArgument(argc, argv) != 0);
	return Qnil;
}

RB_METHOD(graphicsFixedRatio) { return INT2NUM(graphics().fixedRatio() ? 1 : 0); }

RB_METHOD(graphicsSetFilter)
{
	// The script's filter number is the native smooth-scale flag, converted in the same way as
	// fixed_ratio.
	graphics().setSmoothScale(intArgument(argc, argv) != 0);
	return Qnil;
}

RB_METHOD(graphicsFilter) { return INT2NUM(graphics().smoothScale() ? 1 : 0); }

RB_METHOD(graphicsSetFpsLimiterDisabled)
{
	// A non-zero value switches the limiter off, so 1 means no limit and 0 restores it.
	graphics().setFpsLimiterDisabled(intArgument(argc, argv) != 0);
	return Qnil;
}

RB_METHOD(graphicsFpsLimiterDisabled) { return INT2NUM(graphics().fpsLimiterDisabled() ? 1 : 0); }

RB_METHOD(graphicsAddShader)
{
	const char *name = nullptr, *vertex = nullptr, *fragment = nullptr, *unused = nullptr;
	CustomBlend blend;
	parseArguments(argc, argv, "zzz|iiiiiz", &name, &vertex, &fragment, &blend.equation, &blend.srcRGB, &blend.dstRGB,
	               &blend.srcAlpha, &blend.dstAlpha, &unused);
	graphics().addShader(name, vertex, fragment, blend);
	return Qnil;
}

RB_METHOD(graphicsRemoveShader)
{
	const char *name = nullptr;
	parseArguments(argc, argv, "z", &name);
	graphics().removeShader(name);
	return Qnil;
}

} // namespace

void graphicsBindingInit()
{
	VALUE module = rb_define_module("Graphics");

	const struct
	{
		const char *name;
		int value;
	} constants[] = {
	    {"FUNC_ADD", GL_FUNC_ADD},
	    {"FUNC_SUBTRACT", GL_FUNC_SUBTRACT},
	    {"FUNC_REVERSE_SUBTRACT", GL_FUNC_REVERSE_SUBTRACT},
	    {"ZERO", GL_ZERO},
	    {"ONE", GL_ONE},
	    {"SRC_COLOR", GL_SRC_COLOR},
	    {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
	    {"SRC_ALPHA", GL_SRC_ALPHA},
	    {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
	    {"DST_ALPHA", GL_DST_ALPHA},
	    {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
	    {"DST_COLOR", GL_DST_COLOR},
	    {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
	};
	for (const auto &c : constants)
		rb_define_const(module, c.name, INT2FIX(c.value));

	defineModuleFunction<graphicsUpdate>(module, "update");
	defineModuleFunction<graphicsFreeze>(module, "freeze");
	defineModuleFunction<graphicsTransition>(module, "transition");
	defineModuleFunction<graphicsFrameReset>(module, "frame_reset");
	defineModuleFunction<graphicsReset>(module, "__reset__");
	defineModuleFunction<graphicsFrameRate>(module, "frame_rate");
	defineModuleFunction<graphicsSetFrameRate>(module, "frame_rate=");
	defineModuleFunction<graphicsFrameCount>(module, "frame_count");
	defineModuleFunction<graphicsSetFrameCount>(module, "frame_count=");
	defineModuleFunction<graphicsWidth>(module, "width");
	defineModuleFunction<graphicsHeight>(module, "height");
	defineModuleFunction<graphicsWait>(module, "wait");
	defineModuleFunction<graphicsFadeout>(module, "fadeout");
	defineModuleFunction<graphicsFadein>(module, "fadein");
	defineModuleFunction<graphicsSnapToBitmap>(module, "snap_to_bitmap");
	defineModuleFunction<graphicsResizeScreen>(module, "resize_screen");
	defineModuleFunction<graphicsResizeWindow>(module, "resize_window");
	defineModuleFunction<graphicsWindowHwnd>(module, "window_hwnd");
	defineModuleFunction<graphicsBrightness>(module, "brightness");
	defineModuleFunction<graphicsSetBrightness>(module, "brightness=");
	defineModuleFunction<graphicsPlayMovie>(module, "play_movie");
	defineModuleFunction<graphicsSetWindowPosition>(module, "set_window_position");
	defineModuleFunction<graphicsGetWindowPosition>(module, "get_window_position");
	defineModuleFunction<graphicsGetWindowSize>(module, "get_window_size");
	defineModuleFunction<graphicsGetDisplayInfo>(module, "get_display_info");
	defineModuleFunction<graphicsBackgroundExec>(module, "background_exec");
	defineModuleFunction<graphicsSetBackgroundExec>(module, "background_exec=");
	defineModuleFunction<graphicsFullscreen>(module, "fullscreen");
	defineModuleFunction<graphicsSetFullscreen>(module, "fullscreen=");
	defineModuleFunction<graphicsVsync>(module, "vsync");
	defineModuleFunction<graphicsSetVsync>(module, "vsync=");
	defineModuleFunction<graphicsFrameSkip>(module, "frame_skip");
	defineModuleFunction<graphicsSetFrameSkip>(module, "frame_skip=");
	defineModuleFunction<graphicsWindowTitle>(module, "window_title");
	defineModuleFunction<graphicsSetWindowTitle>(module, "window_title=");
	defineModuleFunction<graphicsSetWindowIcon>(module, "window_icon=");
	defineModuleFunction<graphicsAverageFps>(module, "average_fps");
	defineModuleFunction<graphicsDelay>(module, "delay");
	defineModuleFunction<graphicsGetTicks>(module, "get_ticks");
	defineModuleFunction<graphicsSetFixedRatio>(module, "fixed_ratio=");
	defineModuleFunction<graphicsFixedRatio>(module, "fixed_ratio");
	defineModuleFunction<graphicsSetFilter>(module, "filter=");
	defineModuleFunction<graphicsFilter>(module, "filter");
	defineModuleFunction<graphicsSetFpsLimiterDisabled>(module, "fps_limiter_disabled=");
	defineModuleFunction<graphicsFpsLimiterDisabled>(module, "fps_limiter_disabled");
	defineModuleFunction<graphicsAddShader>(module, "add_shader");
	defineModuleFunction<graphicsRemoveShader>(module, "remove_shader");
}
