#include "support/DrawingEngine.h"

#include "core/base/Exception.h"

#include <SDL_ttf.h>
#include <cstdlib>
#include <unistd.h>

namespace fsys = std::filesystem;

DrawingEngine::DrawingEngine(int apiVersion, const Options &options) : TestEngine(options)
{
	// Saved ahead of the early returns, so the destructor has the right version to restore even
	// after a failed setup.
	savedVersion = g_apiVersion;
	g_apiVersion = apiVersion;
	if (!ok())
		return;
	TTF_Init();
	// mkdtemp replaces the X's in place, so the string then holds the real folder name.
	std::string pattern = (fsys::temp_directory_path() / "zeph-drawing-XXXXXX").string();
	if (!mkdtemp(pattern.data()))
		return;
	gameDir = pattern;
	fsys::create_directories(gameDir / "Fonts");
	fsys::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", gameDir / "Fonts/DejaVuSans.ttf");

	files = std::make_unique<FileSystem>();
	files->init("zeph", true, false);
	files->addPath(gameDir.c_str());
	files->createPathCache();
	state.parts.fileSystem = files.get();
	fonts = std::make_unique<FontCache>(*files);
	files->scanFonts(*fonts);
	state.parts.fontCache = fonts.get();
	Font::initDefaults(*fonts);
	Font::setDefaultName({FontFamily});
	defaultFont = std::make_unique<Font>();
	state.parts.defaultFont = defaultFont.get();
}

DrawingEngine::~DrawingEngine()
{
	state.parts.defaultFont = nullptr;
	defaultFont.reset();
	state.parts.fontCache = nullptr;
	fonts.reset();
	state.parts.fileSystem = nullptr;
	files.reset();
	if (!gameDir.empty())
	{
		std::error_code ec;
		fsys::remove_all(gameDir, ec);
	}
	TTF_Quit();
	g_apiVersion = savedVersion;
}

void DrawingEngine::rescan() { files->reloadPathCache(); }
