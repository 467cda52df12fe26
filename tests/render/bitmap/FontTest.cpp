// Fonts found in a game's fonts folder: Debian's free fonts are copied into a temporary game at
// test time, scanned through the real file system, resolved and opened through the cache.
#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "filesystem/FileSystem.h"
#include "render/bitmap/Font.h"
#include "render/bitmap/FontCache.h"

#include <SDL_ttf.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fsys = std::filesystem;

namespace
{
const fsys::path SystemFonts = "/usr/share/fonts/truetype";
const std::string VLGothic = "vlgothic/VL-Gothic-Regular.ttf";
const std::string DejaVuBook = "dejavu/DejaVuSans.ttf";
const std::string DejaVuBold = "dejavu/DejaVuSans-Bold.ttf";
const std::string LiberationSans = "liberation2/LiberationSans-Regular.ttf";

// A game folder with a fonts folder, mounted alone; the working directory is a second folder
// that holds only what the native default-font fallback reads ("Fonts/<default file>").
class FontGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
		std::string pattern = (fsys::temp_directory_path() / "zeph-fonts-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		root = pattern;
		fsys::create_directories(root / "game/Fonts");
		fsys::create_directories(root / "cwd/Fonts");
		previousDir = fsys::current_path();
		fsys::current_path(root / "cwd");
		savedVersion = g_apiVersion;
		savedState = g_state;
	}

	void TearDown() override
	{
		// Fonts made by a test are gone; the class defaults go back to what a fresh start has.
		g_state = savedState;
		cache.reset();
		files.reset();
		Font::setDefaultSize(22);
		Font::setDefaultBold(false);
		g_apiVersion = savedVersion;
		fsys::current_path(previousDir);
		std::error_code ec;
		fsys::remove_all(root, ec);
		TTF_Quit();
	}

	// Copies a system font into the game's fonts folder under `name`.
	void addFont(const std::string &systemFont, const std::string &name)
	{
		fsys::copy_file(SystemFonts / systemFont, root / "game/Fonts" / name);
	}

	void addDefaultFontFile(const std::string &systemFont, const std::string &name = "Default.ttf")
	{
		fsys::copy_file(SystemFonts / systemFont, root / "cwd/Fonts" / name);
	}

	// Mounts the game, scans its fonts and sets the defaults of the API version.
	void start(int version, const std::string &defaultFile = "Default.ttf")
	{
		g_apiVersion = version;
		files = std::make_unique<FileSystem>();
		files->init("zeph", true, false);
		files->addPath((root / "game").c_str());
		files->createPathCache();
		cache = std::make_unique<FontCache>(*files, defaultFile);
		files->scanFonts(*cache);
		engine.parts.fontCache = cache.get();
		g_state = &engine;
		Font::initDefaults(*cache);
	}

	static std::string familyOf(TTF_Font *face) { return TTF_FontFaceFamilyName(face); }
	static std::string styleOf(TTF_Font *face) { return TTF_FontFaceStyleName(face); }
	static int widthOf(TTF_Font *face, const char *text)
	{
		int w = 0, h = 0;
		EXPECT_EQ(TTF_SizeUTF8(face, text, &w, &h), 0);
		return w;
	}

	fsys::path root, previousDir;
	int savedVersion = 0;
	EngineState *savedState = nullptr;
	EngineState engine;
	std::unique_ptr<FileSystem> files;
	std::unique_ptr<FontCache> cache;
};

void expectException(const std::function<void()> &f, Exception::Kind kind, const std::string &contains)
{
	try
	{
		f();
		ADD_FAILURE() << "no exception; expected one containing: " << contains;
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, kind) << e.message();
		EXPECT_NE(std::string(e.message()).find(contains), std::string::npos) << e.message();
	}
}
} // namespace

TEST_F(FontGame, DefaultsPerApiVersion)
{
	struct Case
	{
		int version;
		std::vector<std::pair<std::string, std::string>> fonts; // system font, name in Fonts/
		std::string name;
		std::vector<std::string> list;
		bool outline, shadow;
	} cases[] = {
	    {3, {{VLGothic, "VL-Gothic-Regular.ttf"}}, "VL Gothic", {"VL Gothic"}, true, false},
	    {3, {}, "", {"VL Gothic"}, true, false},
	    {2, {}, "", {"UmePlus Gothic", "MS Gothic", "Courier New"}, false, true},
	    // "Courier New" exists only as a file name in the fonts folder.
	    {2,
	     {{LiberationSans, "Courier New"}},
	     "Courier New",
	     {"UmePlus Gothic", "MS Gothic", "Courier New"},
	     false,
	     true},
	    {1, {{LiberationSans, "LiberationSans-Regular.ttf"}}, "", {"Arial"}, false, false},
	    {1, {{LiberationSans, "Arial"}}, "Arial", {"Arial"}, false, false},
	};
	for (const Case &k : cases)
	{
		TearDown();
		SetUp();
		for (const auto &[system, name] : k.fonts)
			addFont(system, name);
		start(k.version);
		SCOPED_TRACE("version " + std::to_string(k.version) + " expecting '" + k.name + "'");
		EXPECT_EQ(Font::defaultName(), k.list);
		EXPECT_EQ(Font::defaultResolvedName(), k.name);
		EXPECT_EQ(Font::defaultOutline(), k.outline);
		EXPECT_EQ(Font::defaultShadow(), k.shadow);
		Font font;
		EXPECT_EQ(font.name(), k.name);
		EXPECT_EQ(font.size(), 22);
		EXPECT_EQ(font.outline(), k.outline);
		EXPECT_EQ(font.shadow(), k.shadow);
		EXPECT_TRUE(font.color() == Color(255, 255, 255, 255));
		EXPECT_TRUE(font.outColor() == Color(0, 0, 0, 128));
	}
}

TEST_F(FontGame, TextOfTheDefaultFamilyOpensItsFile)
{
	addFont(VLGothic, "VL-Gothic-Regular.ttf");
	start(3);
	EXPECT_EQ(cache->familyFile("VL Gothic"), "Fonts/VL-Gothic-Regular.ttf");
	Font font;
	TTF_Font *face = font.ttfFont();
	ASSERT_NE(face, nullptr);
	EXPECT_EQ(familyOf(face), "VL Gothic");
	EXPECT_EQ(TTF_FontHeight(face), TTF_FontHeight(cache->open("VL Gothic", 22)));
}

TEST_F(FontGame, FamilyWithOnlyABoldFileOpensThatFile)
{
	addFont(DejaVuBold, "DejaVuSans-Bold.ttf");
	start(1);
	EXPECT_TRUE(cache->familyExists("DejaVu Sans"));
	EXPECT_TRUE(Font::exists("DejaVu Sans"));
	std::vector<std::string> names{"DejaVu Sans"};
	Font font(&names, 20);
	EXPECT_EQ(font.name(), "DejaVu Sans");
	EXPECT_EQ(styleOf(font.ttfFont()), "Bold");
}

TEST_F(FontGame, RegularFaceIsChosenByStyleWhateverTheDirectoryOrder)
{
	// The same files under names that list in opposite orders: the Book face (the family's
	// regular one) must win both times, over Bold and over the plain-flagged ExtraLight.
	const std::vector<std::string> dejavu = {"dejavu/DejaVuSans-Bold.ttf", "dejavu/DejaVuSans-ExtraLight.ttf",
	                                         "dejavu/DejaVuSans-Oblique.ttf", DejaVuBook,
	                                         "dejavu/DejaVuSans-BoldOblique.ttf"};
	for (bool reversed : {false, true})
	{
		TearDown();
		SetUp();
		for (size_t i = 0; i < dejavu.size(); ++i)
		{
			const size_t slot = reversed ? dejavu.size() - 1 - i : i;
			addFont(dejavu[i], std::string(1, char('a' + slot)) + ".ttf");
		}
		start(1);
		SCOPED_TRACE(reversed ? "reversed" : "in order");
		std::vector<std::string> names{"DejaVu Sans"};
		Font font(&names, 18);
		TTF_Font *face = font.ttfFont();
		EXPECT_EQ(styleOf(face), "Book");
		EXPECT_EQ(TTF_GetFontStyle(face), TTF_STYLE_NORMAL);
	}
}

TEST_F(FontGame, RegularStyleIsMatchedWithoutCaseAndTiesGoToTheFirstPath)
{
	// VL Gothic writes its style as "regular". Next to a bold face of another family under the
	// same family name it must count as the regular face; two copies of it tie on the path.
	addFont(VLGothic, "m.ttf");
	addFont(VLGothic, "c.ttf");
	start(3);
	EXPECT_EQ(cache->familyFile("VL Gothic"), "Fonts/c.ttf");
	EXPECT_EQ(styleOf(cache->open("VL Gothic", 16)), "regular");
}

TEST_F(FontGame, MissingFamilyThenFileNameResolvesToTheFile)
{
	addFont(LiberationSans, "Plain Sans");
	start(1);
	std::vector<std::string> names{"No Such Family", "Plain Sans"};
	Font font(&names, 16);
	EXPECT_EQ(font.name(), "Plain Sans");
	EXPECT_FALSE(Font::exists("Plain Sans")) << "a file is not a registered family";
	EXPECT_FALSE(Font::exists(nullptr));
	EXPECT_EQ(familyOf(font.ttfFont()), "Liberation Sans");
}

// A name of the fonts folder that is no font file (a folder, a named pipe) is passed over like a
// missing one: the text falls back to the default font instead of failing or waiting.
TEST_F(FontGame, FolderOrPipeNamedLikeAFontFallsBackToTheDefaultFont)
{
	addDefaultFontFile(DejaVuBold);
	fsys::create_directories(root / "game/Fonts/Folder.ttf");
	ASSERT_EQ(mkfifo((root / "game/Fonts/Pipe.ttf").c_str(), 0600), 0);
	start(3);
	for (const char *name : {"Folder.ttf", "Pipe.ttf"})
	{
		SCOPED_TRACE(name);
		std::vector<std::string> names{name};
		Font font(&names, 16);
		TTF_Font *face = nullptr;
		EXPECT_NO_THROW(face = font.ttfFont());
		ASSERT_NE(face, nullptr);
		EXPECT_EQ(familyOf(face), "DejaVu Sans");
	}
}

TEST_F(FontGame, NoFontsAtAllUsesTheDefaultFontFile)
{
	addDefaultFontFile(DejaVuBold);
	start(3);
	EXPECT_EQ(Font::defaultResolvedName(), "");
	Font font;
	EXPECT_EQ(font.name(), "");
	TTF_Font *face = font.ttfFont();
	EXPECT_EQ(familyOf(face), "DejaVu Sans");
	EXPECT_EQ(styleOf(face), "Bold");
	std::vector<std::string> missing{"Nothing Here"};
	font.setName(missing);
	EXPECT_EQ(font.name(), "");
	// The configured file name is the one read.
	TTF_Font *own = cache->openDefaultTtfFont(14);
	EXPECT_EQ(familyOf(own), "DejaVu Sans");
	TTF_CloseFont(own);
}

TEST_F(FontGame, ConfiguredDefaultFileNameIsTheOneRead)
{
	addDefaultFontFile(LiberationSans, "Fallback.ttf");
	addDefaultFontFile(DejaVuBold, "Default.ttf");
	start(1, "Fallback.ttf");
	Font font;
	EXPECT_EQ(familyOf(font.ttfFont()), "Liberation Sans");
}

TEST_F(FontGame, MissingDefaultFileIsAClearError)
{
	addFont(VLGothic, "VL-Gothic-Regular.ttf");
	start(3);
	std::vector<std::string> missing{"Nothing Here"};
	Font font(&missing, 20);
	expectException([&] { font.ttfFont(); }, Exception::SDLError, "Fonts/Default.ttf");
	expectException([&] { cache->openDefaultTtfFont(14); }, Exception::SDLError, "Fonts/Default.ttf");
	// A family that is there still opens.
	Font good;
	EXPECT_NE(good.ttfFont(), nullptr);
}

TEST_F(FontGame, TwoFontsSharingOneFaceKeepTheirOwnStyle)
{
	addFont(VLGothic, "VL-Gothic-Regular.ttf");
	start(3);
	Font plain, bold;
	bold.setBold(true);
	TTF_Font *plainFace = plain.ttfFont();
	const int plainWidth = widthOf(plainFace, "Wide text");
	TTF_Font *boldFace = bold.ttfFont();
	EXPECT_EQ(plainFace, boldFace) << "same name and size share one face";
	EXPECT_EQ(TTF_GetFontStyle(boldFace) & TTF_STYLE_BOLD, TTF_STYLE_BOLD);
	EXPECT_GT(widthOf(boldFace, "Wide text"), plainWidth);
	EXPECT_EQ(TTF_GetFontStyle(plain.ttfFont()), TTF_STYLE_NORMAL);
	EXPECT_EQ(widthOf(plain.ttfFont(), "Wide text"), plainWidth);

	Font italic(plain);
	italic.setItalic(true);
	EXPECT_EQ(italic.ttfFont(), plainFace) << "a copy keeps the opened face";
	EXPECT_EQ(TTF_GetFontStyle(italic.ttfFont()), TTF_STYLE_ITALIC);
	EXPECT_FALSE(plain.italic());
}

TEST_F(FontGame, SizesThatCannotMakeSenseAreRefused)
{
	addFont(VLGothic, "VL-Gothic-Regular.ttf");
	start(3);
	Font font;
	for (int bad : {5, 97, 0, -1})
	{
		expectException([&] { font.setSize(bad); }, Exception::ArgumentError, "bad value for size");
		EXPECT_EQ(font.size(), 22);
	}
	font.setSize(6);
	EXPECT_NE(font.ttfFont(), nullptr);
	font.setSize(96);
	EXPECT_NE(font.ttfFont(), nullptr);

	// The default size is not checked when set, so the check where faces are opened catches it.
	Font::setDefaultSize(200);
	Font big;
	EXPECT_EQ(big.size(), 200);
	EXPECT_NE(big.ttfFont(), nullptr);
	for (int bad : {-4, FontCache::MaxFaceSize + 1, 1 << 30})
	{
		Font::setDefaultSize(bad);
		Font odd;
		expectException([&] { odd.ttfFont(); }, Exception::ArgumentError, "out of range");
	}
	expectException([&] { cache->open("VL Gothic", 0); }, Exception::ArgumentError, "size 0");
	expectException([&] { cache->openDefaultTtfFont(-1); }, Exception::ArgumentError, "out of range");
}

TEST_F(FontGame, ValueCopyAssignsColoursAndDropsTheFace)
{
	addFont(VLGothic, "VL-Gothic-Regular.ttf");
	addFont(LiberationSans, "Other");
	start(3);
	Font target;
	target.ttfFont();
	int changes = 0;
	target.color().changed.connect([&](const Color &) { ++changes; });
	std::vector<std::string> other{"Other"};
	Font source(&other, 30);
	source.setBold(true);
	source.setPixel(true);
	source.setColor(Color(1, 2, 3, 4));
	target = source;
	EXPECT_EQ(changes, 1);
	EXPECT_EQ(target.name(), "Other");
	EXPECT_EQ(target.size(), 30);
	EXPECT_TRUE(target.bold());
	EXPECT_TRUE(target.pixel());
	EXPECT_TRUE(target.color() == Color(1, 2, 3, 4));
	EXPECT_EQ(familyOf(target.ttfFont()), "Liberation Sans");
	source.setColor(Color(9, 9, 9, 9));
	EXPECT_TRUE(target.color() == Color(1, 2, 3, 4)) << "colours are copied, not shared";
}

TEST_F(FontGame, ColourHandlesOutliveTheFont)
{
	start(3);
	auto font = std::make_unique<Font>();
	const std::shared_ptr<Color> color = font->colorHandle();
	const std::shared_ptr<Color> outColor = font->outColorHandle();
	EXPECT_EQ(color.get(), &font->color());
	EXPECT_EQ(outColor.get(), &font->outColor());
	font->setColor(Color(5, 6, 7, 8));
	EXPECT_TRUE(*color == Color(5, 6, 7, 8));
	font.reset();
	// What a script still holds stays a usable colour after the font is gone.
	color->setRed(9);
	EXPECT_EQ(color->red(), 9);
	EXPECT_TRUE(*outColor == Color(0, 0, 0, 128));
	EXPECT_EQ(Font::defaultColorHandle().get(), &Font::defaultColor());
	EXPECT_EQ(Font::defaultOutColorHandle().get(), &Font::defaultOutColor());
}
