// The script class Tone.
#include "binding/ValueTypeBinding.h"
#include "render/value/Tone.h"

// Registers the script class Tone on top of the _dump, _load, copy and equality templates. The
// native object is created by initialize or _load and fetched from self by the other methods,
// while wrapTone builds a script object around a native one that already exists.
DEF_TYPE(Tone);

namespace
{
using namespace value_binding;

// No arguments: all zero. Otherwise red, green, blue [, gray = 0].
RB_METHOD(toneInitialize)
{
	double r = 0, g = 0, b = 0, gray = 0;
	// The format demands three numbers, so an empty call must not reach the parser.
	if (argc > 0)
		parseArguments(argc, argv, "fff|f", &r, &g, &b, &gray);
	attach(self, std::make_unique<Tone>(r, g, b, gray));
	return self;
}

RB_METHOD(toneSet)
{
	Tone *own = getPrivateData<Tone>(self);
	// One argument is taken as a Tone to copy from, not as a lone red value. No arguments reach
	// the parser and fail there, unlike in initialize.
	if (argc == 1)
		own->assign(*getPrivateDataCheck<Tone>(argv[0], ToneType));
	else
	{
		double r = 0, g = 0, b = 0, gray = 0;
		parseArguments(argc, argv, "fff|f", &r, &g, &b, &gray);
		own->set(r, g, b, gray);
	}
	return self;
}

RB_METHOD(toneToString)
{
	const Tone *t = getPrivateData<Tone>(self);
	return formatFour(t->red(), t->green(), t->blue(), t->gray());
}
} // namespace

VALUE wrapTone(Tone *object) { return wrapIn("Tone", ToneType, object); }

void toneBindingInit()
{
	const VALUE klass = defineClass<&ToneType>("Tone");
	defineShared<Tone, &ToneType>(klass);
	defineMethod<toneInitialize>(klass, "initialize");
	defineMethod<toneSet>(klass, "set");
	defineAttr<Tone, &Tone::red, &Tone::setRed>(klass, "red");
	defineAttr<Tone, &Tone::green, &Tone::setGreen>(klass, "green");
	defineAttr<Tone, &Tone::blue, &Tone::setBlue>(klass, "blue");
	defineAttr<Tone, &Tone::gray, &Tone::setGray>(klass, "gray");
	defineEquality<Tone, &ToneType>(klass);
	defineMethod<toneToString>(klass, "to_s");
	defineMethod<toneToString>(klass, "inspect");
}
