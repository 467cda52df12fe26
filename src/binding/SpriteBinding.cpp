// The script class Sprite.
#include "binding/BindingInit.h"
#include "binding/BitmapBinding.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/SharedValueBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/Sprite.h"
#include "scene/Viewport.h"

// Makes SpriteType, which the class definition and the child argument checks below share.
DEF_TYPE(Sprite);

namespace
{
using namespace drawable_binding;

// A disposed sprite still comes back from here; callers that must refuse one test for it
// themselves.
Sprite *spriteOf(VALUE self) { return getPrivateData<Sprite>(self); }

// The getters of kept objects answer a disposed sprite with its error.
VALUE keptObject(VALUE self, const char *name)
{
	if (spriteOf(self)->isDisposed())
		raiseDisposedError(self);
	// The name has no @ sign, so scripts cannot reach the variable by Ruby syntax and only this
	// binding changes it.
	return rb_iv_get(self, name);
}

RB_METHOD(spriteInitialize)
{
	// The data pointer is null until the first initialize. A second call would overwrite it and
	// lose the native sprite already attached.
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Sprite");
	VALUE viewport = Qnil;
	parseArguments(argc, argv, "|o", &viewport);
	Viewport *native = viewportArgument(viewport);
	// Only API version 1 lists the sprite among its viewport's children, and only when a viewport
	// was given.
	if (native && g_apiVersion == 1)
		addToViewportChildren(viewport, self);

	auto *sprite = new Sprite(native);
	setPrivateData(self, sprite);
	// Besides serving as the value to read back, the variable keeps the viewport object reachable
	// for as long as the sprite object is.
	rb_iv_set(self, "viewport", viewport);
	// The wrapper shares the sprite's own Rect instead of copying it, so a script that changes a
	// field of src_rect changes what the sprite reads. Colour and tone work the same way. Each is
	// wrapped once here, so the getters answer the same object every time.
	rb_iv_set(self, "src_rect", wrapShared(sprite->srcRectHandle()));
	rb_iv_set(self, "color", wrapShared(sprite->colorHandle()));
	rb_iv_set(self, "tone", wrapShared(sprite->toneHandle()));
	// Made once and then edited in place by the child methods, which expect to find an Array here.
	rb_iv_set(self, "children_elements", rb_ary_new());
	return self;
}

// Answers the very object that was assigned, or nil before the first assignment; the native sprite
// is not asked.
RB_METHOD(spriteBitmap) { return rb_iv_get(self, "bitmap"); }

RB_METHOD(spriteSetBitmap)
{
	checkSetterArgs(argc);
	// nil becomes a null pointer, which takes the bitmap away. Other values must pass the type
	// check before the sprite is touched.
	Bitmap *bitmap = NIL_P(argv[0]) ? nullptr : getPrivateDataCheck<Bitmap>(argv[0], BitmapType);
	spriteOf(self)->setBitmap(bitmap);
	// Stored last, so a throw above leaves the old bitmap in place. The reference also keeps the
	// script's Bitmap from being collected while it is assigned.
	rb_iv_set(self, "bitmap", argv[0]);
	return argv[0];
}

RB_METHOD(spriteSrcRect) { return keptObject(self, "src_rect"); }
RB_METHOD(spriteColor) { return keptObject(self, "color"); }
RB_METHOD(spriteTone) { return keptObject(self, "tone"); }

RB_METHOD(spriteSetSrcRect)
{
	checkSetterArgs(argc);
	// The hidden variable stays as it is: src_rect goes on answering the wrapper made in
	// initialize, not the argument. The colour and tone setters follow the same rule.
	spriteOf(self)->setSrcRect(*getPrivateDataCheck<Rect>(argv[0], RectType));
	return argv[0];
}

RB_METHOD(spriteSetColor)
{
	checkSetterArgs(argc);
	spriteOf(self)->setColor(*getPrivateDataCheck<Color>(argv[0], ColorType));
	return argv[0];
}

RB_METHOD(spriteSetTone)
{
	checkSetterArgs(argc);
	spriteOf(self)->setTone(*getPrivateDataCheck<Tone>(argv[0], ToneType));
	return argv[0];
}

RB_METHOD(spriteWidth) { return toRuby(spriteOf(self)->width()); }
RB_METHOD(spriteHeight) { return toRuby(spriteOf(self)->height()); }

// -- video ------------------------------------------------------------------------------------------

RB_METHOD(spriteStartVideo)
{
	const char *path = nullptr;
	bool loop = false;
	// The path is required; loop stays false when the script leaves it out.
	parseArguments(argc, argv, "z|b", &path, &loop);
	return toRuby(spriteOf(self)->startVideo(path, loop));
}

RB_METHOD(spriteDisposeVideo)
{
	spriteOf(self)->disposeVideo();
	return Qnil;
}

RB_METHOD(spriteVideoPlayback)
{
	int action = 0;
	parseArguments(argc, argv, "i", &action);
	// The number is passed on without a range check here, so its meaning rests with the native
	// sprite.
	spriteOf(self)->videoPlayback(action);
	return Qnil;
}

RB_METHOD(spriteVideoStatus)
{
	int kind = 0;
	parseArguments(argc, argv, "i", &kind);
	return toRuby(spriteOf(self)->videoStatus(kind));
}

RB_METHOD(spriteVideoPlaying) { return toRuby(spriteOf(self)->videoPlaying()); }
RB_METHOD(spriteVideoWidth) { return toRuby(spriteOf(self)->videoWidth()); }
RB_METHOD(spriteVideoHeight) { return toRuby(spriteOf(self)->videoHeight()); }
RB_METHOD(spriteVideoPlaytime) { return toRuby(spriteOf(self)->videoPlaytime()); }
RB_METHOD(spriteVideoDuration) { return toRuby(spriteOf(self)->videoDuration()); }

// -- children ---------------------------------------------------------------------------------------

// The hidden "parent" of any object: nil and other frozen objects refuse it, like any variable.
void setParentOf(VALUE object, VALUE parent)
{
	// A refusal is a Ruby raise, which would jump over C++ frames without running their
	// destructors. The protected call turns it into a ScriptError that unwinds them normally.
	protectedCall([object, parent] {
		rb_iv_set(object, "parent", parent);
		return Qnil;
	});
}

RB_METHOD(spriteAddChild)
{
	VALUE child = Qnil;
	parseArguments(argc, argv, "o", &child);
	// Every check comes first: a disposed receiver or an argument that is no sprite changes
	// nothing, so no object is left naming a parent that does not list it natively.
	Sprite *sprite = spriteOf(self);
	sprite->checkDisposed();
	Sprite *native = getPrivateDataCheck<Sprite>(child, SpriteType);
	// The step that a frozen child can refuse comes before the list and the native sprite change,
	// so a refusal leaves both untouched.
	setParentOf(child, self);
	// The list keeps the child's script object alive while it is attached. It does not look for
	// duplicates: a sprite added twice stands in it twice.
	rb_ary_push(rb_iv_get(self, "children_elements"), child);
	sprite->addChild(native);
	return Qnil;
}

RB_METHOD(spriteRemoveChild)
{
	VALUE child = Qnil;
	parseArguments(argc, argv, "o", &child);
	Sprite *sprite = spriteOf(self);
	// Throws for a disposed receiver before the child's parent or the list changes.
	sprite->checkDisposed();
	setParentOf(child, Qnil);
	// Removes every equal entry, so a child listed twice is gone after one call.
	rb_ary_delete(rb_iv_get(self, "children_elements"), child);
	sprite->removeChild(getPrivateDataCheck<Sprite>(child, SpriteType));
	return Qnil;
}

RB_METHOD(spriteRemoveAllChildren)
{
	Sprite *sprite = spriteOf(self);
	sprite->checkDisposed();
	const VALUE children = rb_iv_get(self, "children_elements");
	// The parents are reset while the list still names the children; once it is cleared, this
	// function could no longer find them.
	for (long i = 0; i < RARRAY_LEN(children); ++i)
		setParentOf(rb_ary_entry(children, i), Qnil);
	// Emptied in place, not replaced, so an array that a script got from children earlier becomes
	// empty too.
	rb_ary_clear(children);
	sprite->removeAllChildren();
	return Qnil;
}

// Gives nil for a sprite that was never added or has been removed.
RB_METHOD(spriteParent) { return rb_iv_get(self, "parent"); }
// Hands out the kept array itself, so later add_child and remove_child calls show in an array the
// script already holds.
RB_METHOD(spriteChildren) { return rb_iv_get(self, "children_elements"); }
} // namespace

void spriteBindingInit()
{
	const VALUE klass = defineClass<&SpriteType>("Sprite");
	defineDisposeFamily<Sprite>(klass);
	defineFlashFamily<Sprite>(klass);
	defineViewportFamily<Sprite>(klass);

	defineMethod<spriteInitialize>(klass, "initialize");
	defineMethod<spriteBitmap>(klass, "bitmap");
	defineMethod<spriteSetBitmap>(klass, "bitmap=");
	defineMethod<spriteSrcRect>(klass, "src_rect");
	defineMethod<spriteSetSrcRect>(klass, "src_rect=");
	// Plain values need no script object kept beside them, so these bind straight to the native
	// getter and setter. The bitmap, src_rect, color and tone have functions of their own because
	// a hidden variable is involved.
	defineAttr<Sprite, &Sprite::x, &Sprite::setX>(klass, "x");
	defineAttr<Sprite, &Sprite::y, &Sprite::setY>(klass, "y");
	defineAttr<Sprite, &Sprite::ox, &Sprite::setOX>(klass, "ox");
	defineAttr<Sprite, &Sprite::oy, &Sprite::setOY>(klass, "oy");
	defineAttr<Sprite, &Sprite::zoomX, &Sprite::setZoomX>(klass, "zoom_x");
	defineAttr<Sprite, &Sprite::zoomY, &Sprite::setZoomY>(klass, "zoom_y");
	defineAttr<Sprite, &Sprite::angle, &Sprite::setAngle>(klass, "angle");
	defineAttr<Sprite, &Sprite::mirror, &Sprite::setMirror>(klass, "mirror");
	defineAttr<Sprite, &Sprite::bushDepth, &Sprite::setBushDepth>(klass, "bush_depth");
	defineAttr<Sprite, &Sprite::opacity, &Sprite::setOpacity>(klass, "opacity");
	defineAttr<Sprite, &Sprite::blendType, &Sprite::setBlendType>(klass, "blend_type");
	defineMethod<spriteColor>(klass, "color");
	defineMethod<spriteSetColor>(klass, "color=");
	defineMethod<spriteTone>(klass, "tone");
	defineMethod<spriteSetTone>(klass, "tone=");
	defineMethod<spriteWidth>(klass, "width");
	defineMethod<spriteHeight>(klass, "height");
	defineAttr<Sprite, &Sprite::bushOpacity, &Sprite::setBushOpacity>(klass, "bush_opacity");
	defineAttr<Sprite, &Sprite::waveAmp, &Sprite::setWaveAmp>(klass, "wave_amp");
	defineAttr<Sprite, &Sprite::waveLength, &Sprite::setWaveLength>(klass, "wave_length");
	defineAttr<Sprite, &Sprite::waveSpeed, &Sprite::setWaveSpeed>(klass, "wave_speed");
	defineAttr<Sprite, &Sprite::wavePhase, &Sprite::setWavePhase>(klass, "wave_phase");

	// Registered without looking at the API version, like the other methods listed in this
	// function.
	defineMethod<spriteStartVideo>(klass, "start_video");
	defineMethod<spriteDisposeVideo>(klass, "dispose_video");
	defineMethod<spriteVideoPlayback>(klass, "video_playback");
	defineMethod<spriteVideoStatus>(klass, "video_status");
	defineMethod<spriteVideoPlaying>(klass, "video_playing?");
	defineMethod<spriteVideoWidth>(klass, "video_width");
	defineMethod<spriteVideoHeight>(klass, "video_height");
	defineMethod<spriteVideoPlaytime>(klass, "video_playtime");
	defineMethod<spriteVideoDuration>(klass, "video_duration");

	defineEffectFamily<Sprite>(klass);
	defineMethod<spriteAddChild>(klass, "add_child");
	defineMethod<spriteRemoveChild>(klass, "remove_child");
	defineMethod<spriteRemoveAllChildren>(klass, "remove_all_children");
	defineMethod<spriteParent>(klass, "parent");
	defineMethod<spriteChildren>(klass, "children");
}
