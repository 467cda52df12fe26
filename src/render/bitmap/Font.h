#pragma once
// The text style of the game API: a family resolved from an ordered list of names, a point size,
// style flags and two colours. New fonts take the class defaults, which start-up sets by API
// version and scripts may change. The face itself is opened lazily through the FontCache.
#include "render/value/Color.h"

#include <SDL_ttf.h>
#include <memory>
#include <string>
#include <vector>

class FontCache;
struct FontPrivate;

class Font
{
public:
	// Sizes a script may give an existing font.
	static constexpr int MinSize = 6;
	static constexpr int MaxSize = 96;

	// Takes the class defaults; `names` (when given) is resolved to its first available entry,
	// else the default name is used. Size 0 means the default size.
	explicit Font(const std::vector<std::string> *names = nullptr, int size = 0);
	// Copies name, size, flags, colour values and the opened face.
	Font(const Font &other);
	// The value copy a bitmap's font= makes: colours through Color::assign (so their owners
	// hear of it), face dropped.
	Font &operator=(const Font &other);
	~Font();

	void setName(const std::vector<std::string> &names);
	// Throws Exception ArgumentError "bad value for size" outside MinSize..MaxSize.
	void setSize(int size);
	void setBold(bool value);
	void setItalic(bool value);
	void setOutline(bool value);
	void setShadow(bool value);
	void setPixel(bool value);
	void setColor(const Color &value);
	void setOutColor(const Color &value);

	const std::string &name() const;
	int size() const;
	bool bold() const;
	bool italic() const;
	bool outline() const;
	bool shadow() const;
	bool pixel() const;
	Color &color() const;
	Color &outColor() const;

	// The shared face with this font's bold and italic applied; opened on first use. Throws what
	// FontCache::open throws.
	TTF_Font *ttfFont();

	// The colours as shared objects, for script objects that must keep them alive on their own.
	const std::shared_ptr<Color> &colorHandle() const;
	const std::shared_ptr<Color> &outColorHandle() const;

	// A registered family (not a file of the fonts folder).
	static bool exists(const char *name);

	static const std::vector<std::string> &defaultName();
	// The name new fonts get: the first available entry of the list given to setDefaultName.
	static const std::string &defaultResolvedName();
	static void setDefaultName(const std::vector<std::string> &names);
	static int defaultSize();
	static void setDefaultSize(int size); // not range-checked: the face size check catches it
	static bool defaultBold();
	static void setDefaultBold(bool value);
	static bool defaultItalic();
	static void setDefaultItalic(bool value);
	static bool defaultOutline();
	static void setDefaultOutline(bool value);
	static bool defaultShadow();
	static void setDefaultShadow(bool value);
	static bool defaultPixel();
	static void setDefaultPixel(bool value);
	static Color &defaultColor();
	static const std::shared_ptr<Color> &defaultColorHandle();
	static void setDefaultColor(const Color &value);
	static Color &defaultOutColor();
	static const std::shared_ptr<Color> &defaultOutColorHandle();
	static void setDefaultOutColor(const Color &value);

	// Fills the defaults of the API version, resolving the default name against the cache (whose
	// fonts folder has been scanned). Fonts resolve names and open faces through the engine's
	// cache (EngineState::fontCache).
	static void initDefaults(FontCache &cache);

private:
	FontPrivate *p;
};
