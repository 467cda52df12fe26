#pragma once
// What the script classes Table, Color, Tone and Rect share: Marshal's _dump and _load, copying,
// equality by API version, and wrappers over value objects that drawables hand to scripts.
#include "binding/BindingUtil.h"
#include "core/EngineState.h"

#include <cstdio>
#include <memory>
#include <string>

class Color;
class Tone;
class Rect;
class Table;

extern const rb_data_type_t TableType;
extern const rb_data_type_t ColorType;
extern const rb_data_type_t ToneType;
extern const rb_data_type_t RectType;

// A new script object of class Color / Tone / Rect (looked up by name, so a game's reopened class
// is used) that owns `object` from now on; for the value objects of drawables and fonts.
VALUE wrapColor(Color *object);
VALUE wrapTone(Tone *object);
VALUE wrapRect(Rect *object);

namespace value_binding
{
// Gives the receiver its native object. A receiver that has one already (initialize called again)
// takes the new values in place: a drawable may be reading that very object, so it must not go.
template <class C> void attach(VALUE self, std::unique_ptr<C> object)
{
	if (C *existing = static_cast<C *>(RTYPEDDATA_DATA(self)))
		existing->assign(*object);
	else
		setPrivateData(self, object.release());
}

template <class C> VALUE wrapIn(const char *className, const rb_data_type_t &type, C *object)
{
	const VALUE klass = rb_const_get(rb_cObject, rb_intern(className));
	return rb_data_typed_object_wrap(klass, object, &type);
}

// Marshal's _dump: the serialised form, whatever the arguments.
template <class C> VALUE dump(int, VALUE *, VALUE self)
{
	const C *object = getPrivateData<C>(self);
	const VALUE bytes = rb_str_new(nullptr, static_cast<long>(object->serializedSize()));
	object->writeSerialized(RSTRING_PTR(bytes));
	return bytes;
}

// Marshal's _load (a class method): an instance of the receiving class over the loaded object.
template <class C> VALUE load(int argc, VALUE *argv, VALUE klass)
{
	VALUE bytes = Qnil;
	parseArguments(argc, argv, "S", &bytes);
	// The string's own length, not an int: a table's form can pass 2 GiB.
	std::unique_ptr<C> object = C::deserialize(RSTRING_PTR(bytes), static_cast<size_t>(RSTRING_LEN(bytes)));
	const VALUE instance = rb_obj_alloc(klass);
	setPrivateData(instance, object.release());
	return instance;
}

// initialize_copy: a native copy, without the source's connections.
template <class C, const rb_data_type_t *Type> VALUE initializeCopy(int argc, VALUE *argv, VALUE self)
{
	VALUE source = Qnil;
	parseArguments(argc, argv, "o", &source);
	if (source == self)
		return self;
	rb_obj_init_copy(self, source);
	attach(self, std::make_unique<C>(*getPrivateDataCheck<C>(source, *Type)));
	return self;
}

// ==, === and eql?: under API version 3 anything of another class is simply unequal; the older
// versions insist on an object of the same class.
template <class C, const rb_data_type_t *Type> VALUE equal(int argc, VALUE *argv, VALUE self)
{
	VALUE other = Qnil;
	parseArguments(argc, argv, "o", &other);
	const C *own = getPrivateData<C>(self);
	if (g_apiVersion >= 3 && !rb_typeddata_is_kind_of(other, Type))
		return Qfalse;
	return toRuby(*own == *getPrivateDataCheck<C>(other, *Type));
}

// "(%f, %f, %f, %f)" of four doubles, however long they print.
inline VALUE formatFour(double a, double b, double c, double d)
{
	const char *format = "(%f, %f, %f, %f)";
	const int length = snprintf(nullptr, 0, format, a, b, c, d);
	std::string text(static_cast<size_t>(length) + 1, '\0');
	snprintf(text.data(), text.size(), format, a, b, c, d);
	return rb_str_new(text.data(), length);
}

// The methods every one of the four classes has.
template <class C, const rb_data_type_t *Type> void defineShared(VALUE klass)
{
	defineMethod<dump<C>>(klass, "_dump");
	defineClassMethod<load<C>>(klass, "_load");
	defineMethod<initializeCopy<C, Type>>(klass, "initialize_copy");
}

template <class C, const rb_data_type_t *Type> void defineEquality(VALUE klass)
{
	defineMethod<equal<C, Type>>(klass, "==");
	defineMethod<equal<C, Type>>(klass, "===");
	defineMethod<equal<C, Type>>(klass, "eql?");
}
} // namespace value_binding
