// The script class Rect.
#include "binding/ValueTypeBinding.h"
#include "render/value/Rect.h"

// Gives scripts a Rect value of four integers, held as a native object behind the Ruby one.
// Initialization attaches the native object, and the other methods then work on it directly.
DEF_TYPE(Rect);

namespace
{
using namespace value_binding;

RB_METHOD(rectInitialize)
{
	int x = 0, y = 0, w = 0, h = 0;
	// No arguments give 0, 0, 0, 0; otherwise all four are required.
	if (argc > 0)
		parseArguments(argc, argv, "iiii", &x, &y, &w, &h);
	attach(self, std::make_unique<Rect>(x, y, w, h));
	return self;
}

// From one Rect: always announces a change. From four values: only when something differs.
RB_METHOD(rectSet)
{
	Rect *own = getPrivateData<Rect>(self);
	if (argc == 1)
		own->assign(*getPrivateDataCheck<Rect>(argv[0], RectType));
	else
	{
		// Parsed into locals first, so a bad argument leaves the rectangle unchanged.
		int x = 0, y = 0, w = 0, h = 0;
		parseArguments(argc, argv, "iiii", &x, &y, &w, &h);
		own->set(x, y, w, h);
	}
	return self;
}

RB_METHOD(rectEmpty)
{
	getPrivateData<Rect>(self)->empty();
	return self;
}

RB_METHOD(rectToString)
{
	const Rect *r = getPrivateData<Rect>(self);
	// Large enough for any values: four ints of up to 11 characters, 8 characters of punctuation
	// and the final zero make 53.
	char text[64];
	const int length = snprintf(text, sizeof(text), "(%d, %d, %d, %d)", r->x(), r->y(), r->width(), r->height());
	return rb_str_new(text, length);
}
} // namespace

VALUE wrapRect(Rect *object) { return wrapIn("Rect", RectType, object); }

void rectBindingInit()
{
	const VALUE klass = defineClass<&RectType>("Rect");
	defineShared<Rect, &RectType>(klass);
	defineMethod<rectInitialize>(klass, "initialize");
	defineMethod<rectSet>(klass, "set");
	defineAttr<Rect, &Rect::x, &Rect::setX>(klass, "x");
	defineAttr<Rect, &Rect::y, &Rect::setY>(klass, "y");
	defineAttr<Rect, &Rect::width, &Rect::setWidth>(klass, "width");
	defineAttr<Rect, &Rect::height, &Rect::setHeight>(klass, "height");
	defineMethod<rectEmpty>(klass, "empty");
	defineEquality<Rect, &RectType>(klass);
	defineMethod<rectToString>(klass, "to_s");
	defineMethod<rectToString>(klass, "inspect");
}
