// Named pipes (and links to them) among the game files, in both file modes: every opener refuses
// them by name at once, where a plain open would wait for a writer for ever.
#include "FsTestSupport.h"

#include "core/base/Exception.h"
#include "filesystem/FileSystem.h"
#include "support/PipeWatchdog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using fstest::TempDir;

namespace
{
struct NoOffers : FileSystem::OpenHandler
{
	int offers = 0;
	bool acceptFile(SDL_RWops &ops, const char *) override
	{
		++offers;
		SDL_RWclose(&ops);
		return true;
	}
};

struct FontNames : FileSystem::FontRegistry
{
	std::vector<std::string> paths;
	void registerFont(SDL_RWops &, const char *path) override { paths.emplace_back(path); }
};

class SpecialFiles : public ::testing::TestWithParam<bool> // native mode?
{
protected:
	TempDir game;
	std::optional<fstest::ChangeDir> cwd;
	std::optional<FileSystem> fsys;
	std::vector<std::string> pipes;

	void SetUp() override
	{
		game.write("Data/Plain.txt", "plain");
		game.write("Fonts/Good.ttf", "font");
		for (const char *pipe : {"Graphics/Pipe.png", "Fonts/Pipe.ttf", "Pack.zip"})
		{
			pipes.push_back((game.path() / pipe).string());
			ASSERT_TRUE(makePipe(pipes.back())) << pipe;
		}
		game.symlink("Pipe.png", "Graphics/Linked.png");
		cwd.emplace(game.path());
		fsys.emplace();
		testing::internal::CaptureStdout();
		fsys->init("zeph", true, GetParam());
		fsys->addPath(game.str().c_str());
		fsys->createPathCache();
		testing::internal::GetCapturedStdout();
	}
};

// A folder where a file is expected: it is not there for the openers, and the readers that name
// the files they refuse name it.
TEST_P(SpecialFiles, FolderIsNoFile)
{
	game.mkdir("Data/Folder.zdat");
	EXPECT_TRUE(fsys->isSpecialFile("Data/Folder.zdat"));
	EXPECT_TRUE(fsys->isSpecialFile("Data"));
	SDL_RWops ops;
	testing::internal::CaptureStdout();
	fsys->openStream(ops, "Data/Folder.zdat", false);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(SDL_RWsize(&ops), -1);
	SDL_RWclose(&ops);
}

TEST_P(SpecialFiles, EveryOpenerRefusesThemByName)
{
	PipeWatchdog watchdog(pipes);
	for (const char *path : {"Graphics/Pipe.png", "Graphics/Linked.png"})
	{
		SCOPED_TRACE(path);
		EXPECT_TRUE(fsys->exists(path));
		EXPECT_TRUE(fsys->isSpecialFile(path));

		SDL_RWops ops;
		testing::internal::CaptureStdout();
		fsys->openStream(ops, path, false);
		const std::string log = testing::internal::GetCapturedStdout();
		EXPECT_EQ(SDL_RWsize(&ops), -1);
		SDL_RWclose(&ops);
		EXPECT_NE(log.find(std::string("Not a regular file: ") + path), std::string::npos) << log;

		// Looked up without its extension, as media are.
		const std::string media = std::string(path).substr(0, strlen(path) - 4);
		NoOffers handler;
		try
		{
			fsys->openWithHandler(handler, media.c_str());
			ADD_FAILURE() << "no exception";
		}
		catch (const Exception &e)
		{
			EXPECT_EQ(e.kind, Exception::IOError);
			EXPECT_EQ(e.message(), std::string("Not a regular file: ") + path);
		}
		EXPECT_EQ(handler.offers, 0);
	}
	EXPECT_FALSE(fsys->isSpecialFile("Data/Plain.txt"));
	EXPECT_FALSE(fsys->isSpecialFile("Data/Missing.txt"));
	SDL_RWops ops;
	fsys->openStream(ops, "Data/Plain.txt", false);
	EXPECT_EQ(fstest::readAll(ops), "plain");
	SDL_RWclose(&ops);
	EXPECT_FALSE(watchdog.fired()) << "an open waited for a writer";
}

// Mounting and the fonts folder exist only over the search path.
class SearchPathSpecialFiles : public SpecialFiles
{
};

TEST_P(SearchPathSpecialFiles, MountsAndFontScansRefuseThemByName)
{
	PipeWatchdog watchdog(pipes);
	testing::internal::CaptureStdout();
	fsys->addPath((game.str() + "/Pack.zip").c_str());
	FontNames fonts;
	fsys->scanFonts(fonts);
	const std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(log.find("Failed to mount " + game.str() + "/Pack.zip: not a regular file"), std::string::npos) << log;
	EXPECT_NE(log.find("Failed to open font Fonts/Pipe.ttf: Not a regular file"), std::string::npos) << log;
	EXPECT_EQ(fonts.paths, std::vector<std::string>{"Fonts/Good.ttf"});
	EXPECT_FALSE(watchdog.fired()) << "an open waited for a writer";
}

INSTANTIATE_TEST_SUITE_P(Archive, SearchPathSpecialFiles, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return std::string("archive"); });

INSTANTIATE_TEST_SUITE_P(Modes, SpecialFiles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
	                         return std::string(info.param ? "native" : "archive");
                         });
} // namespace
