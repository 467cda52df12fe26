#include "FsTestSupport.h"

#include "core/base/Exception.h"
#include "filesystem/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using fstest::readAll;
using fstest::TempDir;

namespace
{
// Records every candidate offered (its extension and its contents, which the fixtures make the
// file's own path) and accepts by a rule of the test.
struct RecordingHandler : FileSystem::OpenHandler
{
	struct Offer
	{
		std::string ext;
		std::string content;
		bool operator==(const Offer &) const = default;
	};
	std::vector<Offer> offers;
	std::function<bool(const Offer &)> accepts = [](const Offer &) { return true; };

	// Reads the stream to its end and closes it whether the offer is accepted or not. A null
	// extension is recorded as "(none)", which keeps it apart from an empty one.
	bool acceptFile(SDL_RWops &ops, const char *ext) override
	{
		Offer offer{ext ? ext : "(none)", readAll(ops)};
		SDL_RWclose(&ops);
		offers.push_back(offer);
		return accepts(offer);
	}
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace that holds
// RecordingHandler.
void PrintTo(const RecordingHandler::Offer &o, std::ostream *os) { *os << "{" << o.ext << ", " << o.content << "}"; }

// Writes each file with its own path as contents.
void writeFiles(const TempDir &dir, const std::vector<std::string> &files)
{
	for (const std::string &f : files)
		dir.write(f, f);
}

// A file that can't be found doesn't throw here: the size comes back as -1 and the text as empty,
// and the tests on exact paths rely on both.
std::string streamContent(FileSystem &fsys, const char *path, Sint64 *size = nullptr)
{
	SDL_RWops ops;
	// The last argument is false because the record is on the stack; with true, closing it would
	// free memory that SDL didn't allocate.
	fsys.openStream(ops, path, false);
	if (size)
		*size = SDL_RWsize(&ops);
	const std::string text = readAll(ops);
	SDL_RWclose(&ops);
	return text;
}

const std::vector<std::string> gameFiles = {
    "Graphics/Pictures/Title.PNG",
    "Graphics/Pictures/title2.png",
    "Graphics/Pictures/title-x.png",
    "Graphics/Pictures/title.old.png",
    "Graphics/Pictures/noext",
    "Graphics/Pictures/.png",
    "Graphics/Characters/Actor10.png",
    "Audio/SE/bell.wav",
    "Audio/SE/Bell.ogg",
    "Data/Map001.kwdata",
    "RootFile.txt",
};

class ArchiveMode : public ::testing::Test
{
protected:
	// The folder is declared first so that it is destroyed last, after the file system that has it
	// mounted.
	TempDir game;
	std::optional<FileSystem> fsys;

	void SetUp() override { writeFiles(game, gameFiles); }

	// Starts the file system over the given sources, in mount order, and builds the cache.
	void start(const std::vector<std::string> &sources)
	{
		// A test may call start() again: emplace ends the old FileSystem before it builds the new
		// one, and two can't run at once.
		fsys.emplace();
		fsys->init("zeph", true, false);
		for (const std::string &s : sources)
			fsys->addPath(s.c_str());
		// Comes after the mounts, since the cache doesn't pick up sources added later by itself.
		fsys->createPathCache();
	}
	void start() { start({game.str()}); }
};

// The offers are those expected in order; with acceptAll false the walk goes through the remaining
// candidates as well.
struct LookupCase
{
	const char *path;
	bool acceptAll;
	std::vector<RecordingHandler::Offer> offers;
};

void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.path; }

class Lookup : public ArchiveMode, public ::testing::WithParamInterface<LookupCase>
{
};

// The order is sorted without regard to case. "title.old.png" comes before "Title.PNG" because o
// sorts before p; by plain byte values the capital T would put them the other way round. Refusing
// each candidate is no error as long as one was offered.
TEST_P(Lookup, OffersMatchingFilesInOrder)
{
	const LookupCase &c = GetParam();
	start();
	RecordingHandler handler;
	handler.accepts = [&](const RecordingHandler::Offer &) { return c.acceptAll; };
	fsys->openWithHandler(handler, c.path);
	EXPECT_EQ(handler.offers, c.offers);
}

INSTANTIATE_TEST_SUITE_P(
    FileLookup, Lookup,
    ::testing::Values(
        // Mixed case and no extension; 'title2' is no candidate, 'title.old.png' is, and the
        // first accepted candidate ends the walk.
        LookupCase{"graphics/PICTURES/title", true, {{"png", "Graphics/Pictures/title.old.png"}}},
        LookupCase{"Graphics/Pictures/Title",
                   false,
                   {{"png", "Graphics/Pictures/title.old.png"}, {"png", "Graphics/Pictures/Title.PNG"}}},
        // A name that carries its extension; the extension offered is lower case.
        LookupCase{"Graphics/Pictures/TITLE.png", false, {{"png", "Graphics/Pictures/Title.PNG"}}},
        LookupCase{"Graphics/Pictures/title2", false, {{"png", "Graphics/Pictures/title2.png"}}},
        LookupCase{"Graphics/Pictures/noext", false, {{"(none)", "Graphics/Pictures/noext"}}},
        // Both candidates refused: offered in sorted order, and no error.
        LookupCase{"Audio/SE/bell", false, {{"ogg", "Audio/SE/Bell.ogg"}, {"wav", "Audio/SE/bell.wav"}}},
        // Paths without a folder are looked up at the root.
        LookupCase{"rootfile", true, {{"txt", "RootFile.txt"}}},
        // Windows folder separators.
        LookupCase{"Graphics\\Pictures\\Title2", true, {{"png", "Graphics/Pictures/title2.png"}}}));

struct MissingCase
{
	std::string path;
};

// A path that no file answers, with a short label: ctest names each case by what it prints.
struct MissingPath
{
	const char *label;
	std::string path;
};

void PrintTo(const MissingPath &p, std::ostream *os) { *os << p.label; }

class MissingLookup : public ArchiveMode, public ::testing::WithParamInterface<MissingPath>
{
};

TEST_P(MissingLookup, ThrowsFileNotFoundWithThePath)
{
	start();
	RecordingHandler handler;
	try
	{
		fsys->openWithHandler(handler, GetParam().path.c_str());
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::FileNotFound);
		EXPECT_EQ(std::string(e.message()), GetParam().path.substr(0, 511));
	}
	EXPECT_TRUE(handler.offers.empty());
}

INSTANTIATE_TEST_SUITE_P(FileLookup, MissingLookup,
                         ::testing::Values(MissingPath{"Actor1", "Graphics/Characters/Actor1"},
                                           MissingPath{"NoFolder", "Nowhere/Title"},
                                           MissingPath{"Prefix", "Graphics/Pictures/tit"},
                                           MissingPath{"Folder", "Graphics"}, MissingPath{"Root", "/RootFile"},
                                           // Too long to look up: refused, not cut to a shorter name.
                                           MissingPath{"LongName", std::string(600, 'a')},
                                           MissingPath{"LongDots", "Graphics/Pictures/Title" + std::string(600, '.')}));

TEST_F(ArchiveMode, ExactPathsFallBackToAnyCase)
{
	start();
	struct
	{
		const char *path;
		const char *content; // null: not found
	} cases[] = {
	    {"Data/Map001.kwdata", "Data/Map001.kwdata"},
	    {"data/MAP001.kwdata", "Data/Map001.kwdata"},
	    {"Data\\Map001.kwdata", "Data/Map001.kwdata"},
	    {"Data/Map001", nullptr}, // exact paths take no extension
	    {"Data/Map002.kwdata", nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		Sint64 size;
		const std::string content = streamContent(*fsys, c.path, &size);
		EXPECT_EQ(fsys->exists(c.path), c.content != nullptr);
		if (c.content)
		{
			EXPECT_EQ(content, c.content);
			EXPECT_EQ(size, Sint64(strlen(c.content)));
		}
		else
		{
			EXPECT_EQ(size, -1);
			EXPECT_EQ(content, "");
		}
	}
	EXPECT_TRUE(fsys->exists("graphics/pictures"));
}

TEST_F(ArchiveMode, OpenStreamFreesItsRecordOnCloseWhenAsked)
{
	start();
	// The record has to come from SDL_AllocRW, since closing the stream is what frees it.
	SDL_RWops *ops = SDL_AllocRW();
	fsys->openStream(*ops, "RootFile.txt", true);
	EXPECT_EQ(readAll(*ops), "RootFile.txt");
	EXPECT_EQ(SDL_RWclose(ops), 0); // frees the record: the leak checker tells otherwise
}

TEST_F(ArchiveMode, EarlierSourcesHideLaterOnes)
{
	// The sources are mounted in the order archive, game, pack. Map001 is in all three and must
	// come from the archive; each "Only" file is in one source and must still be found behind the
	// others.
	TempDir archives, pack;
	// The archive lists the file with other cases than the folder does.
	fstest::writeZip(archives.path() / "Game.zip", {{"graphics/PICTURES/title.PNG", "from archive"},
	                                                {"Data/Map001.kwdata", "archive map"},
	                                                {"Data/OnlyInArchive.txt", "archive only"}});
	writeFiles(pack, {"Data/OnlyInPack.txt", "RootFile.txt"});
	pack.write("Data/Map001.kwdata", "pack map");
	start({(archives.path() / "Game.zip").string(), game.str(), pack.str()});

	RecordingHandler handler;
	fsys->openWithHandler(handler, "Graphics/Pictures/Title.png");
	EXPECT_EQ(handler.offers, (std::vector<RecordingHandler::Offer>{{"png", "from archive"}}));

	EXPECT_EQ(streamContent(*fsys, "Data/Map001.kwdata"), "archive map");
	EXPECT_EQ(streamContent(*fsys, "data/onlyinarchive.txt"), "archive only");
	EXPECT_EQ(streamContent(*fsys, "Data/OnlyInPack.txt"), "Data/OnlyInPack.txt");
	EXPECT_EQ(streamContent(*fsys, "RootFile.txt"), "RootFile.txt");

	// A file that several sources list is offered once.
	RecordingHandler refuser;
	// Refusing makes the walk go on to its end, so a second copy of RootFile.txt from the pack
	// would show up as a second offer.
	refuser.accepts = [](const RecordingHandler::Offer &) { return false; };
	fsys->openWithHandler(refuser, "rootfile");
	EXPECT_EQ(refuser.offers.size(), 1u);
}

TEST_F(ArchiveMode, AddedPathsReachLookupsOnlyAfterReload)
{
	start();
	TempDir extra;
	writeFiles(extra, {"Graphics/Pictures/Extra.png"});
	fsys->addPath(extra.str().c_str());

	// exists and openStream ask the mounted sources directly and see the new folder at once.
	// openWithHandler goes by the cache, so it throws until the reload.
	EXPECT_TRUE(fsys->exists("Graphics/Pictures/Extra.png"));
	EXPECT_EQ(streamContent(*fsys, "Graphics/Pictures/Extra.png"), "Graphics/Pictures/Extra.png");
	RecordingHandler handler;
	EXPECT_THROW(fsys->openWithHandler(handler, "Graphics/Pictures/Extra"), Exception);

	fsys->reloadPathCache();
	fsys->openWithHandler(handler, "Graphics/Pictures/Extra");
	ASSERT_EQ(handler.offers.size(), 1u);

	// Windows separators name the same source.
	std::string windowsName = extra.str();
	std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
	// With true the cache is rebuilt as part of the removal, so the lookup below fails without a
	// reloadPathCache call.
	fsys->removePath(windowsName.c_str(), true);
	EXPECT_FALSE(fsys->exists("Graphics/Pictures/Extra.png"));
	EXPECT_THROW(fsys->openWithHandler(handler, "Graphics/Pictures/Extra"), Exception);
	// The original files are still found after the rebuild.
	fsys->openWithHandler(handler, "Graphics/Pictures/Title.png");
	// One offer from Extra before the removal and one from Title now; the failed lookups added
	// none.
	EXPECT_EQ(handler.offers.size(), 2u);
}

TEST_F(ArchiveMode, RemovingAPathThatIsNotMountedThrows)
{
	start();
	try
	{
		fsys->removePath("/no/such/source", false);
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::PHYSFSError);
		// rfind with position 0 is a test for how the text starts. What follows the bracket is
		// left open, as it gives the reason.
		EXPECT_EQ(std::string(e.message()).rfind("Failed to unmount /no/such/source (", 0), 0u) << e.message();
	}
}

TEST_F(ArchiveMode, ReloadBeforeTheCacheExistsDoesNothing)
{
	fsys.emplace();
	fsys->init("zeph", true, false);
	fsys->addPath(game.str().c_str());
	// The source is mounted, but reloading only renews a cache that createPathCache has already
	// built. With none there, the lookup still throws.
	fsys->reloadPathCache();
	RecordingHandler handler;
	EXPECT_THROW(fsys->openWithHandler(handler, "RootFile"), Exception);
}

TEST_F(ArchiveMode, UnmountableSourcesAreLoggedNotThrown)
{
	game.write("Plain.ini", "[Game]\n");
	fsys.emplace();
	fsys->init("zeph", true, false);

	struct
	{
		std::string path;
		std::string logStart;
	} cases[] = {
	    // A missing resource pack.
	    {game.str() + "/Missing.pack", "\xA1\xF9 Failed to open file: "},
	    // A file that opens but is no archive: PhysFS does not keep its stream, so it is freed.
	    {game.str() + "/Plain.ini", "\xA1\xF9 Failed to mount " + game.str() + "/Plain.ini: "},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		testing::internal::CaptureStdout();
		EXPECT_NO_THROW(fsys->addPath(c.path.c_str()));
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(out.rfind(c.logStart, 0), 0u) << out;
		EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
	}
}

TEST_F(ArchiveMode, SymlinkedFoldersAreFollowedAndLoopsEnd)
{
	TempDir shared;
	writeFiles(shared, {"Common.png"});
	game.symlink(shared.str(), "Graphics/Linked");
	game.symlink("../Data/Map001.kwdata", "Graphics/MapLink.kwdata");
	game.symlink("..", "Graphics/Loop");
	game.symlink("missing-target", "Graphics/Dangling.png");
	start();

	RecordingHandler handler;
	fsys->openWithHandler(handler, "graphics/linked/common");
	fsys->openWithHandler(handler, "Graphics/MapLink");
	EXPECT_EQ(handler.offers,
	          (std::vector<RecordingHandler::Offer>{{"png", "Common.png"}, {"kwdata", "Data/Map001.kwdata"}}));
	EXPECT_THROW(fsys->openWithHandler(handler, "Graphics/Dangling"), Exception);
}

// Records what the fonts scan hands over.
struct FontRecorder : FileSystem::FontRegistry
{
	std::vector<std::pair<std::string, std::string>> fonts; // path, contents
	// Unlike acceptFile above, this reads the stream but leaves it open.
	void registerFont(SDL_RWops &ops, const char *path) override { fonts.emplace_back(path, readAll(ops)); }
};

TEST_F(ArchiveMode, FontsScanRegistersTtfAndOtfOfTheFontsFolder)
{
	writeFiles(game, {"FONTS/b.OTF", "FONTS/a.ttf", "FONTS/readme.txt", "FONTS/sub/c.ttf", "Other/d.ttf"});
	start();
	FontRecorder recorder;
	fsys->scanFonts(recorder);
	EXPECT_EQ(recorder.fonts, (std::vector<std::pair<std::string, std::string>>{{"FONTS/a.ttf", "FONTS/a.ttf"},
	                                                                            {"FONTS/b.OTF", "FONTS/b.OTF"}}));
}

TEST_F(ArchiveMode, FontsScanFollowsALinkedFontsFolderAndMergesSources)
{
	TempDir shared, pack;
	writeFiles(shared, {"Linked.ttf"});
	game.symlink(shared.str(), "fonts");
	writeFiles(pack, {"Fonts/Pack.otf"});
	start({game.str(), pack.str()});
	FontRecorder recorder;
	fsys->scanFonts(recorder);
	EXPECT_EQ(recorder.fonts, (std::vector<std::pair<std::string, std::string>>{{"fonts/Linked.ttf", "Linked.ttf"},
	                                                                            {"Fonts/Pack.otf", "Fonts/Pack.otf"}}));
}

TEST(FileSystemInit, SecondStartOfPhysFSFails)
{
	// The first object has to stay alive through the test, as it is what keeps PhysFS running.
	FileSystem first;
	first.init("zeph", true, false);
	FileSystem second;
	try
	{
		second.init("zeph", true, false);
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::PHYSFSError);
		EXPECT_EQ(std::string(e.message()).rfind("Error initializing PhysFS: ", 0), 0u) << e.message();
	}
}

class NativeMode : public ::testing::Test
{
protected:
	// Destruction runs from the bottom up: the file system, then the change of directory, then the
	// folder itself.
	TempDir game;
	std::optional<fstest::ChangeDir> cwd;
	FileSystem fsys;

	void SetUp() override
	{
		// Native paths are relative, so the working directory decides what they find. init logs a
		// line in this mode; capturing it checks the text and keeps it out of the test's output.
		cwd.emplace(game.path());
		testing::internal::CaptureStdout();
		fsys.init("zeph", true, true);
		EXPECT_EQ(testing::internal::GetCapturedStdout(),
		          "[Filesystem] Filesystem has been closed, now use native file loader. \n");
	}
};

TEST_F(NativeMode, TriesThePathThenEachExtensionInOrder)
{
	struct
	{
		std::vector<std::string> files;
		std::vector<std::string> dirs;
		const char *path;
		RecordingHandler::Offer offer;
	} cases[] = {
	    {{"G/a.webp", "G/a.jpg", "G/a.ogg"}, {}, "G/a", {"webp", "G/a.webp"}},
	    {{"G/a.png", "G/a.webp"}, {}, "G/a", {"png", "G/a.png"}},
	    // The path as given comes first, with its own extension as written.
	    {{"G/a", "G/a.png"}, {}, "G/a", {"(none)", "G/a"}},
	    {{"G/a.PNG"}, {}, "G/a.PNG", {"PNG", "G/a.PNG"}},
	    {{"G/a.png"}, {}, "G/A.PNG", {"PNG", "G/a.png"}},
	    {{"G/a.png.bmp"}, {}, "G/a.PNG", {"bmp", "G/a.png.bmp"}},
	    // A folder is no file.
	    {{"G/a.png"}, {"G/a"}, "G/a", {"png", "G/a.png"}},
	    // Any case, either separator.
	    {{"Graphics/Pictures/Title.png"}, {}, "graphics\\pictures\\title", {"png", "Graphics/Pictures/Title.png"}},
	    {{"G/a.mkv"}, {}, "G/a", {"mkv", "G/a.mkv"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.path);
		TempDir dir;
		fstest::ChangeDir inside(dir.path());
		writeFiles(dir, c.files);
		for (const std::string &d : c.dirs)
			dir.mkdir(d);
		RecordingHandler handler;
		fsys.openWithHandler(handler, c.path);
		EXPECT_EQ(handler.offers, std::vector<RecordingHandler::Offer>{c.offer});
	}
}

TEST_F(NativeMode, MissingFileIsAnIOError)
{
	// The txt file is there but isn't found, since txt isn't among the extensions that are tried.
	// The error is an IOError, where a lookup over PhysFS sources reports FileNotFound.
	writeFiles(game, {"G/a.txt"});
	RecordingHandler handler;
	try
	{
		fsys.openWithHandler(handler, "G/a");
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::IOError);
		EXPECT_STREQ(e.message(), "Failed to load file: G/a");
	}
}

TEST_F(NativeMode, ExactPathsReadPlainFiles)
{
	writeFiles(game, {"Data/Map001.kwdata"});
	game.mkdir("Data/Folder");
	EXPECT_TRUE(fsys.exists("Data/Map001.kwdata"));
	EXPECT_TRUE(fsys.exists("data/map001.KWDATA"));
	EXPECT_FALSE(fsys.exists("Data/Map002.kwdata"));
	EXPECT_FALSE(fsys.exists("Data/Folder"));
	EXPECT_EQ(streamContent(fsys, "DATA\\Map001.kwdata"), "Data/Map001.kwdata");
	Sint64 size;
	streamContent(fsys, "Data/Map002.kwdata", &size);
	EXPECT_EQ(size, -1);

	// The mounting operations do nothing.
	fsys.addPath("/no/such/source");
	// Over PhysFS sources this call would throw, because the path isn't mounted.
	fsys.removePath("/no/such/source", true);
	fsys.createPathCache();
	FontRecorder recorder;
	fsys.scanFonts(recorder);
	EXPECT_TRUE(recorder.fonts.empty());
}
} // namespace
