#include "render/bitmap/Font.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "render/bitmap/FontCache.h"

namespace
{
struct Defaults
{
	std::vector<std::string> nameList;
	std::string name = "Arial";
	int size = 22;
	bool bold = false, italic = false, outline = false, shadow = false, pixel = false;
	// Shared with the script's Font.default_color objects, which may outlive these defaults at
	// interpreter cleanup or be used after them, in either order.
	std::shared_ptr<Color> color = std::make_shared<Color>(255, 255, 255, 255);
	std::shared_ptr<Color> outColor = std::make_shared<Color>(0, 0, 0, 128);
};

Defaults &defaults()
{
	static Defaults d;
	return d;
}

// The engine's cache, or null before there is an engine.
FontCache *engineCache() { return g_state ? g_state->parts.fontCache : nullptr; }

std::string pickFirstAvailable(const std::vector<std::string> &names)
{
	FontCache *cache = engineCache();
	return cache ? cache->pickFirstAvailable(names) : std::string();
}
} // namespace

struct FontPrivate
{
	std::string name;
	int size;
	bool bold, italic, outline, shadow;
	// Shared with the script's Color objects over them: whichever side goes last frees them.
	std::shared_ptr<Color> color;
	std::shared_ptr<Color> outColor;
	bool pixel;
	TTF_Font *face = nullptr;

	FontPrivate(std::string name, int size)
	    : name(std::move(name)), size(size), bold(defaults().bold), italic(defaults().italic),
	      outline(defaults().outline), shadow(defaults().shadow), color(std::make_shared<Color>(*defaults().color)),
	      outColor(std::make_shared<Color>(*defaults().outColor)), pixel(defaults().pixel)
	{
	}

	FontPrivate(const FontPrivate &o)
	    : name(o.name), size(o.size), bold(o.bold), italic(o.italic), outline(o.outline), shadow(o.shadow),
	      color(std::make_shared<Color>(*o.color)), outColor(std::make_shared<Color>(*o.outColor)), pixel(o.pixel),
	      face(o.face)
	{
	}
};

Font::Font(const std::vector<std::string> *names, int size)
    : p(new FontPrivate(names ? pickFirstAvailable(*names) : defaults().name, size == 0 ? defaults().size : size))
{
}

Font::Font(const Font &other) : p(new FontPrivate(*other.p)) {}

Font &Font::operator=(const Font &other)
{
	if (this == &other)
		return *this;
	p->name = other.p->name;
	p->size = other.p->size;
	p->bold = other.p->bold;
	p->italic = other.p->italic;
	p->outline = other.p->outline;
	p->shadow = other.p->shadow;
	p->pixel = other.p->pixel;
	p->color->assign(*other.p->color);
	p->outColor->assign(*other.p->outColor);
	p->face = nullptr;
	return *this;
}

Font::~Font() { delete p; }

void Font::setName(const std::vector<std::string> &names)
{
	p->name = pickFirstAvailable(names);
	p->face = nullptr;
}

void Font::setSize(int size)
{
	if (size == p->size)
		return;
	if (size < MinSize || size > MaxSize)
		throw Exception(Exception::ArgumentError, "bad value for size");
	p->size = size;
	p->face = nullptr;
}

// The style flags take effect when the face is next asked for: the face itself is shared.
void Font::setBold(bool value) { p->bold = value; }
void Font::setItalic(bool value) { p->italic = value; }
void Font::setOutline(bool value) { p->outline = value; }
void Font::setShadow(bool value) { p->shadow = value; }
void Font::setPixel(bool value) { p->pixel = value; }
void Font::setColor(const Color &value) { p->color->assign(value); }
void Font::setOutColor(const Color &value) { p->outColor->assign(value); }

const std::string &Font::name() const { return p->name; }
int Font::size() const { return p->size; }
bool Font::bold() const { return p->bold; }
bool Font::italic() const { return p->italic; }
bool Font::outline() const { return p->outline; }
bool Font::shadow() const { return p->shadow; }
bool Font::pixel() const { return p->pixel; }
Color &Font::color() const { return *p->color; }
Color &Font::outColor() const { return *p->outColor; }

TTF_Font *Font::ttfFont()
{
	if (!p->face)
	{
		FontCache *cache = engineCache();
		if (!cache)
			throw Exception(Exception::ZEPHError, "Font: no font cache");
		p->face = cache->open(p->name, p->size);
	}
	// Every font of this name and size shares the face, so its style is set on each use.
	TTF_SetFontStyle(p->face, (p->bold ? TTF_STYLE_BOLD : 0) | (p->italic ? TTF_STYLE_ITALIC : 0));
	return p->face;
}

const std::shared_ptr<Color> &Font::colorHandle() const { return p->color; }
const std::shared_ptr<Color> &Font::outColorHandle() const { return p->outColor; }

bool Font::exists(const char *name)
{
	FontCache *cache = engineCache();
	return name && cache && cache->familyExists(name);
}

const std::vector<std::string> &Font::defaultName() { return defaults().nameList; }
const std::string &Font::defaultResolvedName() { return defaults().name; }
void Font::setDefaultName(const std::vector<std::string> &names) { defaults().name = pickFirstAvailable(names); }
int Font::defaultSize() { return defaults().size; }
void Font::setDefaultSize(int size) { defaults().size = size; }
bool Font::defaultBold() { return defaults().bold; }
void Font::setDefaultBold(bool value) { defaults().bold = value; }
bool Font::defaultItalic() { return defaults().italic; }
void Font::setDefaultItalic(bool value) { defaults().italic = value; }
bool Font::defaultOutline() { return defaults().outline; }
void Font::setDefaultOutline(bool value) { defaults().outline = value; }
bool Font::defaultShadow() { return defaults().shadow; }
void Font::setDefaultShadow(bool value) { defaults().shadow = value; }
bool Font::defaultPixel() { return defaults().pixel; }
void Font::setDefaultPixel(bool value) { defaults().pixel = value; }
Color &Font::defaultColor() { return *defaults().color; }
const std::shared_ptr<Color> &Font::defaultColorHandle() { return defaults().color; }
void Font::setDefaultColor(const Color &value) { defaults().color->assign(value); }
Color &Font::defaultOutColor() { return *defaults().outColor; }
const std::shared_ptr<Color> &Font::defaultOutColorHandle() { return defaults().outColor; }
void Font::setDefaultOutColor(const Color &value) { defaults().outColor->assign(value); }

void Font::initDefaults(FontCache &cache)
{
	Defaults &d = defaults();
	switch (g_apiVersion)
	{
	case 1: d.nameList = {"Arial"}; break;
	case 2: d.nameList = {"UmePlus Gothic", "MS Gothic", "Courier New"}; break;
	default: d.nameList = {"VL Gothic"}; break;
	}
	d.name = cache.pickFirstAvailable(d.nameList);
	d.outline = g_apiVersion > 2;
	d.shadow = g_apiVersion == 2;
}
