#include "binding/BindingInit.h"

#include "binding/BindingUtil.h"
#include "binding/ScriptConfig.h"
#include "core/base/Embedded.h"

#include <string>

namespace
{
void requireExtension(const char *name)
{
	protectedCall([name] { return rb_require(name); });
}

// The prelude of the API version ("binding/prelude/zeph<version>.rb"), when there is one.
void evalPrelude(int version)
{
	const std::string name = "binding/prelude/zeph" + std::to_string(version) + ".rb";
	const EmbeddedFile *file = findEmbedded(name);
	if (!file)
		return;
	const VALUE text = rb_utf8_str_new(file->data, static_cast<long>(file->size));
	const VALUE fileName = rb_utf8_str_new_cstr(name.c_str());
	const VALUE self = topLevelSelf();
	protectedCall([&] { return rb_funcall(self, rb_intern("eval"), 4, text, Qnil, fileName, INT2FIX(1)); });
}
} // namespace

void initBindings(const ScriptConfig &config)
{
	// 1. The interpreter's own extensions.
	requireExtension("zlib");
	requireExtension("fiddle");
	win32apiBindingInit();

	// 2. Value types and drawables, in this order:
	//    Table, Color, Tone, Rect; Font; Bitmap (with ColorArray); Sprite; Viewport; Plane;
	//    Geometry.
	tableBindingInit();
	colorBindingInit();
	toneBindingInit();
	rectBindingInit();
	fontBindingInit();
	bitmapBindingInit();
	spriteBindingInit();
	viewportBindingInit();
	planeBindingInit();
	geometryBindingInit();

	// 3. Window and Tilemap of the API version: version 1 over Window / Tilemap (with
	//    TilemapAutotiles), versions 2 and 3 over WindowQo / TilemapQo (with
	//    Tilemap::BitmapArray).
	config.version == 1 ? windowBindingInit() : windowQoBindingInit();
	tilemapBindingInit();

	// 4. Input with Mouse; Audio with Audio::Stream unless audio is off; Graphics; then FileInt.
	inputBindingInit();
	mouseBindingInit();
	audioBindingInit(!config.disableAudio);
	graphicsBindingInit();
	fileIntBindingInit();

	// 5. Kernel functions (msgbox, msgbox_p; print, p, caller or zeph_main, zeph_stop).
	kernelBindingInit(config.version);

	// 6. The prelude of the API version.
	evalPrelude(config.version);

	// 7. Debug globals.
	rb_gv_set(config.version == 1 ? "$DEBUG" : "$TEST", config.testMode ? Qtrue : Qfalse);
	rb_gv_set("$BTEST", config.battleTest ? Qtrue : Qfalse);

	// 8. Module Runtime with Runtime::Event.
	runtimeBindingInit();
}
