// The script class Color.
#include "binding/ValueTypeBinding.h"
#include "render/value/Color.h"

DEF_TYPE(Color);

namespace
{
using namespace value_binding;

// No arguments: (0, 0, 0, 0), not opaque black. Otherwise red, green, blue [, alpha = 255].
RB_METHOD(colorInitialize)
{
	// Without arguments only alpha needs changing, from its default of 255 to 0. With three
	// arguments alpha keeps the 255.
	double r = 0, g = 0, b = 0, a = 255;
	if (argc == 0)
		a = 0;
	else
		parseArguments(argc, argv, "fff|f", &r, &g, &b, &a);
	attach(self, std::make_unique<Color>(r, g, b, a));
	return self;
}

// Changes the receiver in place, so handlers already connected to this Color stay connected. One
// argument must be a Color; any other count is parsed as three or four numbers.
RB_METHOD(colorSet)
{
	Color *own = getPrivateData<Color>(self);
	if (argc == 1)
		own->assign(*getPrivateDataCheck<Color>(argv[0], ColorType));
	else
	{
		// An omitted alpha resets to 255 rather than keeping the current one: set(1, 2, 3) on a
		// Color with alpha 100 leaves 255.
		double r = 0, g = 0, b = 0, a = 255;
		parseArguments(argc, argv, "fff|f", &r, &g, &b, &a);
		own->set(r, g, b, a);
	}
	return self;
}

RB_METHOD(colorToString)
{
	const Color *c = getPrivateData<Color>(self);
	return formatFour(c->red(), c->green(), c->blue(), c->alpha());
}
} // namespace

// Skips initialize, so the caller passes a finished Color, as ColorArray#[] does with the pointer
// it releases.
VALUE wrapColor(Color *object) { return wrapIn("Color", ColorType, object); }

void colorBindingInit()
{
	const VALUE klass = defineClass<&ColorType>("Color");
	defineShared<Color, &ColorType>(klass);
	defineMethod<colorInitialize>(klass, "initialize");
	defineMethod<colorSet>(klass, "set");
	defineAttr<Color, &Color::red, &Color::setRed>(klass, "red");
	defineAttr<Color, &Color::green, &Color::setGreen>(klass, "green");
	defineAttr<Color, &Color::blue, &Color::setBlue>(klass, "blue");
	defineAttr<Color, &Color::alpha, &Color::setAlpha>(klass, "alpha");
	defineEquality<Color, &ColorType>(klass);
	defineMethod<colorToString>(klass, "to_s");
	// inspect shares the function of to_s, so both give the same text.
	defineMethod<colorToString>(klass, "inspect");
}
