#pragma once
// The GL test engine plus what bitmaps and text need: a temporary game folder mounted through the
// file system (tests drop images into it), a font cache that has scanned a free font copied into
// the game's fonts folder, the font defaults and the engine's default Font.
#include "filesystem/FileSystem.h"
#include "render/bitmap/Font.h"
#include "render/bitmap/FontCache.h"
#include "support/TestEngine.h"

#include <filesystem>
#include <memory>
#include <string>

class DrawingEngine : public TestEngine
{
public:
	// The family every default font resolves to.
	static constexpr const char *FontFamily = "DejaVu Sans";

	explicit DrawingEngine(int apiVersion = 1, const Options &options = Options{});
	~DrawingEngine();

	// Rebuilds the file system's path cache after a test added files to `gameDir`.
	void rescan();

	std::filesystem::path gameDir;
	std::unique_ptr<FileSystem> files;
	std::unique_ptr<FontCache> fonts;
	std::unique_ptr<Font> defaultFont;

private:
	int savedVersion = 0;
};
