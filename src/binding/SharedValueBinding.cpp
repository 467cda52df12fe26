#include "binding/SharedValueBinding.h"

#include "binding/ValueTypeBinding.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"

#include <unordered_map>

namespace
{
// The script side's references, by the address the typed data holds. Render thread only, like
// the interpreter.
// A value wrapped more than once is held until its last script object goes.
struct Reference
{
	std::shared_ptr<void> object;
	int wrappers = 0;
};

std::unordered_map<const void *, Reference> &references()
{
	static auto *refs = new std::unordered_map<const void *, Reference>;
	return *refs;
}

void releaseReference(void *object)
{
	auto it = references().find(object);
	if (it != references().end() && --it->second.wrappers <= 0)
		references().erase(it);
}

// Child types of the plain ones: every type check that accepts a Rect accepts these, but the
// collector only drops a reference instead of deleting.
const rb_data_type_t SharedRectType = {
    "Rect", {nullptr, releaseReference, nullptr, nullptr, {nullptr}}, &RectType, nullptr, 0};
const rb_data_type_t SharedColorType = {
    "Color", {nullptr, releaseReference, nullptr, nullptr, {nullptr}}, &ColorType, nullptr, 0};
const rb_data_type_t SharedToneType = {
    "Tone", {nullptr, releaseReference, nullptr, nullptr, {nullptr}}, &ToneType, nullptr, 0};

template <class C> VALUE wrap(const char *className, const rb_data_type_t &type, const std::shared_ptr<C> &object)
{
	const VALUE klass = rb_const_get(rb_cObject, rb_intern(className));
	// Taken before the object exists, so the collector can never see it without its reference.
	Reference &ref = references()[object.get()];
	ref.object = object;
	++ref.wrappers;
	return rb_data_typed_object_wrap(klass, object.get(), &type);
}
} // namespace

VALUE wrapShared(const std::shared_ptr<Rect> &object) { return wrap("Rect", SharedRectType, object); }
VALUE wrapShared(const std::shared_ptr<Color> &object) { return wrap("Color", SharedColorType, object); }
VALUE wrapShared(const std::shared_ptr<Tone> &object) { return wrap("Tone", SharedToneType, object); }

size_t sharedValueCount() { return references().size(); }
