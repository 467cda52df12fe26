#include "ArchiveTestSupport.h"

#include "ArchiveWriter.h"
#include "filesystem/FileSystem.h"
#include "filesystem/archive/ArchiveEntryStream.h"
#include "filesystem/archive/ArchiveFormat.h"
#include "filesystem/archive/ArchiveIndex.h"
#include "filesystem/archive/EncryptedArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

using archivewriter::File;
using fstest::physfsList;
using fstest::physfsRead;
using fstest::TempDir;

namespace
{
// The unsigned loop variable matters: a plain char of 0x9c could be negative and would print as
// ffffff9c. The buffer holds a space, two digits and the terminating zero.
std::string hex(const std::string &bytes)
{
	std::string out;
	char b[4];
	for (unsigned char c : bytes)
	{
		snprintf(b, sizeof b, "%s%02x", out.empty() ? "" : " ", c);
		out += b;
	}
	return out;
}

// Lowest byte first whatever the host's byte order: 0x5E1F0DA3 gives a3 0d 1f 5e.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string randomBytes(size_t n, unsigned seed)
{
	std::mt19937 gen(seed);
	std::string s(n, '\0');
	for (char &c : s)
		c = char(gen());
	return s;
}

TEST(ArchiveKeys, ContentKeyStreamIsPinned)
{
	std::string zeros(16, '\0');
	// Unscrambling is an XOR, so zero bytes come out as the key stream itself. The first word, 67
	// 45 23 01, is the starting key 0x01234567 before any step.
	ArchiveEntryStream::unscramble(reinterpret_cast<uint8_t *>(zeros.data()), 16, 0, 0x01234567u);
	EXPECT_EQ(hex(zeros), "67 45 23 01 88 9c 34 e7 dd 8d c9 fd f6 b1 c0 6f");
}

TEST(ArchiveKeys, TableKeySchedulesArePinned)
{
	std::string v1;
	// The seed itself is the first key, and a step is taken after each use; four keys fill the 16
	// bytes.
	for (uint32_t k = kArchiveSeed; v1.size() < 16; k = archiveStep(k))
		v1 += le32(k);
	EXPECT_EQ(hex(v1), "a3 0d 1f 5e f4 12 85 31 39 7c 51 09 02 fd 20 87");
	// This base and its result come back as the stored base and as t in the hand-made format-3
	// archive below.
	EXPECT_EQ(archiveTableKey(0x2468ACE1u), 0x27B75CA6u);
}

// An archive of each table format written byte by byte from the pinned keys: the reader must
// agree with them, not just with the writer.
TEST(ArchiveKeys, HandMadeArchivesOfBothFormatsRead)
{
	TempDir dir;
	const uint32_t k0 = 0x5E1F0DA3u, k1 = 0x318512F4u, k2 = 0x09517C39u, k3 = 0x8720FD02u;
	std::string v1 = std::string("ZEPHAD\0\1", 8) + le32(1 ^ k0) + char('A' ^ uint8_t(k1)) + le32(4 ^ k2) +
	                 le32(0x5A595857u ^ k3); // "WXYZ"
	const uint32_t t = 0x27B75CA6u;
	std::string v3 = std::string("ZEPHAD\0\3", 8) + le32(0x2468ACE1u) + le32(45 ^ t) + le32(4 ^ t) +
	                 le32(0x01234567u ^ t) + le32(1 ^ t) + char('B' ^ uint8_t(t)) + le32(t) + le32(t) + le32(t) +
	                 le32(t) + le32(0x5A595857u ^ 0x01234567u);
	ASSERT_EQ(v3.size(), 49u);
	dir.write("One.zephad", v1);
	dir.write("Three.zeph3a", v3);

	FileSystem fsys;
	fsys.init("zeph", true, false);
	fsys.addPath((dir.str() + "/One.zephad").c_str());
	fsys.addPath((dir.str() + "/Three.zeph3a").c_str());
	EXPECT_EQ(physfsRead("A"), "WXYZ");
	EXPECT_EQ(physfsRead("B"), "WXYZ");
}

TEST(ArchiveKeys, JumpingAheadEqualsStepping)
{
	// The values include 0, which must leave the key as it is, and counts too large for a mistake
	// in a single bit of n to stay hidden.
	for (uint64_t n : {0ull, 1ull, 2ull, 7ull, 1000ull, 123457ull})
	{
		uint32_t k = 0xDEADBEEFu;
		for (uint64_t i = 0; i < n; ++i)
			k = archiveStep(k);
		EXPECT_EQ(archiveAdvance(0xDEADBEEFu, n), k) << n;
	}
}

struct Format
{
	const char *ext;
	int table;
};

void PrintTo(const Format &f, std::ostream *os) { *os << f.ext; }

class EncryptedArchive : public ::testing::TestWithParam<Format>
{
protected:
	TempDir dir;
	std::optional<FileSystem> fsys;

	std::string mount(const std::vector<File> &files, const std::string &name = "Game")
	{
		const std::string path = dir.str() + "/" + name + "." + GetParam().ext;
		archivewriter::writeFile(path, archivewriter::encrypted(GetParam().table, files));
		// emplace destroys the previous FileSystem before it builds the next. The order matters
		// because init throws while another FileSystem has PhysFS running.
		fsys.emplace();
		fsys->init("zeph", true, false);
		return fstest::addPathLog(*fsys, path);
	}
};

const std::string ten = "0123456789";
// 1001 is 250 words of 4 bytes and one byte more, so the last word is a partial one.
const std::string big = randomBytes(1001, 7);

const std::vector<File> sample = {
    {"a.txt", ten},          {"Graphics\\Pictures\\Title.png", "title"},
    {"x/y/z/deep.bin", big}, {"dup.txt", "first"},
    {"dup.txt", "second"},   {"x/empty.dat", ""},
};

TEST_P(EncryptedArchive, ReadsInAnyChunkSizeGiveThePlainBytes)
{
	ASSERT_EQ(mount(sample), "");
	for (size_t chunk : {1, 3, 4, 5, 10, 101, 4096})
	{
		SCOPED_TRACE(chunk);
		EXPECT_EQ(physfsRead("a.txt", chunk), ten);
		EXPECT_EQ(physfsRead("x/y/z/deep.bin", chunk), big);
	}
	EXPECT_EQ(physfsRead("x/empty.dat"), "");
	// Of two entries with the same name the earlier one wins.
	EXPECT_EQ(physfsRead("dup.txt"), "first");
}

TEST_P(EncryptedArchive, SeeksForwardAndBackLandOnTheRightBytes)
{
	ASSERT_EQ(mount(sample), "");
	PHYSFS_File *f = PHYSFS_openRead("x/y/z/deep.bin");
	ASSERT_NE(f, nullptr);
	// Mixes jumps ahead and back, to places on and off a 4-byte boundary. Near the end fewer than
	// 5 bytes are left: a read at 999 gives 2 and one at 1000 gives 1.
	for (uint64_t at : {6, 0, 999, 3, 513, 512, 4, 1, 1000})
	{
		SCOPED_TRACE(at);
		ASSERT_TRUE(PHYSFS_seek(f, at));
		char b[5] = {};
		const PHYSFS_sint64 got = PHYSFS_readBytes(f, b, 5);
		const std::string want = big.substr(at, 5);
		ASSERT_EQ(got, PHYSFS_sint64(want.size()));
		EXPECT_EQ(std::string(b, size_t(got)), want);
		EXPECT_EQ(PHYSFS_tell(f), PHYSFS_sint64(at + want.size()));
	}
	// The end is a valid place to be; past it is not.
	EXPECT_TRUE(PHYSFS_seek(f, big.size()));
	char b;
	EXPECT_EQ(PHYSFS_readBytes(f, &b, 1), 0);
	EXPECT_FALSE(PHYSFS_seek(f, big.size() + 1));
	EXPECT_EQ(PHYSFS_fileLength(f), PHYSFS_sint64(big.size()));
	PHYSFS_close(f);
}

// An archive cut short after it was mounted: reads hand out what is really there, unscrambled,
// and the read that reaches the cut fails instead of passing for the end of the entry.
TEST_P(EncryptedArchive, ReadsOfAFileCutShortGiveOnlyRealBytes)
{
	ASSERT_EQ(mount(sample), "");
	PHYSFS_File *f = PHYSFS_openRead("x/y/z/deep.bin");
	ASSERT_NE(f, nullptr);
	const std::filesystem::path file = dir.path() / (std::string("Game.") + GetParam().ext);
	std::filesystem::resize_file(file, std::filesystem::file_size(file) - 600);
	std::string got;
	PHYSFS_sint64 n;
	char chunk[100];
	while ((n = PHYSFS_readBytes(f, chunk, sizeof chunk)) > 0)
		got.append(chunk, size_t(n));
	EXPECT_EQ(n, -1) << "the read across the cut must fail";
	EXPECT_EQ(PHYSFS_getLastErrorCode(), PHYSFS_ERR_CORRUPT);
	PHYSFS_close(f);
	ASSERT_GT(got.size(), 0u);
	ASSERT_LT(got.size(), big.size());
	EXPECT_EQ(got, big.substr(0, got.size()));
}

// Two readers of one entry, the second made from the first in the middle of a word.
TEST_P(EncryptedArchive, ASecondReaderOfAnEntryReadsOnItsOwn)
{
	ASSERT_EQ(mount(sample), "");
	const std::string path = dir.str() + "/Game." + GetParam().ext;
	fstest::ReaderEntry entry(::EncryptedArchive::archiver(GetParam().table == 3 ? 2 : 0), path, "x/y/z/deep.bin");
	fstest::expectDuplicateReadsOnItsOwn(entry.io, big, 301);
}

TEST_P(EncryptedArchive, ListsFoldersMadeUpFromPaths)
{
	ASSERT_EQ(mount(sample), "");
	// Capitals sort before small letters, so "Graphics" comes first. The doubled dup.txt is listed
	// once.
	EXPECT_EQ(physfsList(""), (std::vector<std::string>{"Graphics", "a.txt", "dup.txt", "x"}));
	EXPECT_EQ(physfsList("x"), (std::vector<std::string>{"empty.dat", "y"}));
	EXPECT_EQ(physfsList("x/y/z"), (std::vector<std::string>{"deep.bin"}));
	// '\' from Windows is a separator.
	EXPECT_EQ(physfsRead("Graphics/Pictures/Title.png"), "title");
	PHYSFS_Stat st;
	ASSERT_TRUE(PHYSFS_stat("x/y", &st));
	EXPECT_EQ(st.filetype, PHYSFS_FILETYPE_DIRECTORY);
	ASSERT_TRUE(PHYSFS_stat("x/y/z/deep.bin", &st));
	EXPECT_EQ(st.filesize, PHYSFS_sint64(big.size()));
	EXPECT_TRUE(st.readonly);
	// Folders can't be opened as files, and the archive takes no writes.
	EXPECT_EQ(PHYSFS_openRead("x/y"), nullptr);
	EXPECT_EQ(PHYSFS_openRead("missing"), nullptr);
	EXPECT_EQ(PHYSFS_openWrite("a.txt"), nullptr);
}

TEST_P(EncryptedArchive, TheMediaLookupFindsArchivedFiles)
{
	ASSERT_EQ(mount(sample), "");
	fsys->createPathCache();
	// The archive spells this path with capitals and backslashes; the lookup still has to find it.
	EXPECT_TRUE(fsys->exists("graphics/pictures/title.png"));
	SDL_RWops ops;
	fsys->openStream(ops, "Graphics/Pictures/Title.png", false);
	EXPECT_EQ(fstest::readAll(ops), "title");
	SDL_RWclose(&ops);
}

TEST_P(EncryptedArchive, AnEmptyArchiveMounts)
{
	ASSERT_EQ(mount({}), "");
	EXPECT_TRUE(physfsList("").empty());
	fsys->createPathCache();
}

TEST_P(EncryptedArchive, NamesAreNormalised)
{
	// Empty and "." parts are dropped, as are slashes at either end, and backslashes count as
	// slashes: "/c\.\d" becomes "c/d".
	ASSERT_EQ(mount({{"./a//b/", "x"}, {"/c\\.\\d", "y"}}), "");
	EXPECT_EQ(physfsRead("a/b"), "x");
	EXPECT_EQ(physfsRead("c/d"), "y");
	EXPECT_EQ(physfsList(""), (std::vector<std::string>{"a", "c"}));
}

// Each damaged archive is refused whole, with one log line that says why.
TEST_P(EncryptedArchive, DamagedArchivesAreRefusedWithOneLine)
{
	const std::string good = archivewriter::encrypted(GetParam().table, sample);
	const std::string one = archivewriter::encrypted(GetParam().table, {{"a", ten}});
	struct Case
	{
		const char *label;
		std::string bytes;
		const char *why;
	};
	std::vector<Case> cases = {
	    {"dotdot", archivewriter::encrypted(GetParam().table, {{"a/../../up", "x"}}), "unusable name"},
	    {"empty", archivewriter::encrypted(GetParam().table, {{"//", "x"}}), "unusable name"},
	    {"nul", archivewriter::encrypted(GetParam().table, {{std::string("\0x", 2), "x"}}), "unusable name"},
	    {"long", archivewriter::encrypted(GetParam().table, {{std::string(512, 'n'), "x"}}), "longer than 511"},
	};
	// A version-1 table ends at a short read (see below); a version-3 table is refused.
	if (GetParam().table == 3)
	{
		cases.push_back({"cut", good.substr(0, good.size() - 1), "passes the end"});
		cases.push_back({"cutdata", one.substr(0, one.size() - 1), "passes the end"});
		cases.push_back({"nobase", good.substr(0, 10), "cut short"});
	}

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.label);
		const std::string path = dir.str() + "/Bad." + GetParam().ext;
		archivewriter::writeFile(path, c.bytes);
		fsys.emplace();
		fsys->init("zeph", true, false);
		const std::string log = fstest::addPathLog(*fsys, path);
		EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
		EXPECT_NE(log.find("Failed to mount"), std::string::npos) << log;
		EXPECT_NE(log.find(c.why), std::string::npos) << log;
		EXPECT_TRUE(physfsList("").empty());
	}
}

// A version-1 table runs to the end of the file and ends at the first short read: an archive with a
// damaged end opens, serves every intact entry, and fails the reads of an entry cut short.
struct DamagedEnd
{
	const char *label;
	std::vector<File> files;
	size_t cut;        // bytes taken off the end
	std::string extra; // bytes put after that
	std::vector<std::string> intact;
	const char *cutShort; // the entry whose contents run past the end, or null
	const char *missing;  // an entry whose record is lost, or null
};

void PrintTo(const DamagedEnd &d, std::ostream *os) { *os << d.label; }

class Version1DamagedEnd : public ::testing::TestWithParam<DamagedEnd>
{
protected:
	TempDir dir;
	std::optional<FileSystem> fsys;
};

TEST_P(Version1DamagedEnd, OpensWithEveryIntactEntry)
{
	const DamagedEnd &d = GetParam();
	std::string bytes = archivewriter::encrypted(1, d.files);
	ASSERT_LT(d.cut, bytes.size());
	bytes = bytes.substr(0, bytes.size() - d.cut) + d.extra;
	const std::string path = dir.str() + "/Game.zephad";
	archivewriter::writeFile(path, bytes);
	fsys.emplace();
	fsys->init("zeph", true, false);
	ASSERT_EQ(fstest::addPathLog(*fsys, path), "");

	for (const std::string &name : d.intact)
	{
		SCOPED_TRACE(name);
		const auto file = std::find_if(d.files.begin(), d.files.end(), [&](const File &f) { return f.name == name; });
		ASSERT_NE(file, d.files.end());
		EXPECT_EQ(physfsRead(name, 7), file->data);
	}
	if (d.missing)
	{
		EXPECT_FALSE(PHYSFS_exists(d.missing));
	}
	if (!d.cutShort)
		return;
	PHYSFS_File *f = PHYSFS_openRead(d.cutShort);
	ASSERT_NE(f, nullptr);
	std::string whole(size_t(PHYSFS_fileLength(f)), '\0');
	EXPECT_EQ(PHYSFS_readBytes(f, whole.data(), whole.size()), -1);
	PHYSFS_close(f);
}

const std::string short1 = "7", short3 = "7x9";

INSTANTIATE_TEST_SUITE_P(
    Cases, Version1DamagedEnd,
    ::testing::Values(
        DamagedEnd{"tail1", sample, 0, short1, {"a.txt", "x/y/z/deep.bin", "x/empty.dat"}, nullptr, nullptr},
        DamagedEnd{"tail3", sample, 0, short3, {"a.txt", "x/y/z/deep.bin", "x/empty.dat"}, nullptr, nullptr},
        DamagedEnd{"sizecut", sample, 1, "", {"a.txt", "x/y/z/deep.bin"}, nullptr, "x/empty.dat"},
        DamagedEnd{"namecut", {{"a.txt", ten}, {"b.txt", ten}}, 10 + 4 + 3, "", {"a.txt"}, nullptr, "b.txt"},
        DamagedEnd{"datacut", {{"a.txt", ten}, {"big.bin", big}}, 500, "", {"a.txt"}, "big.bin", nullptr},
        DamagedEnd{"datacut1", {{"a.txt", ten}}, 1, "", {}, "a.txt", nullptr}),
    [](const auto &info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(Formats, EncryptedArchive,
                         ::testing::Values(Format{"zephad", 1}, Format{"zeph2a", 1}, Format{"zeph3a", 3}),
                         [](const auto &info) { return std::string(info.param.ext); });

// The header decides the table format, not the extension: a format-3 archive under a version-1
// name is read by the format-3 reader.
TEST(EncryptedArchiveHeader, TheVersionByteChoosesTheReader)
{
	TempDir dir;
	const std::string path = dir.str() + "/Game.zephad";
	archivewriter::writeFile(path, archivewriter::encrypted(3, {{"a", "three"}}));
	FileSystem fsys;
	fsys.init("zeph", true, false);
	EXPECT_EQ(fstest::addPathLog(fsys, path), "");
	EXPECT_EQ(physfsRead("a"), "three");
}

TEST(ArchiveNames, NormaliseDropsEmptyAndDotPartsAndRefusesClimbing)
{
	const std::pair<const char *, const char *> cases[] = {
	    {"a/b", "a/b"},  {"/a/", "a"},           {"a//./b", "a/b"}, {"./a", "a"},  {"..", nullptr},
	    {"a/../b", "b"}, {"a/../../b", nullptr}, {"/", nullptr},    {"", nullptr}, {".", nullptr},
	};
	// A NUL would cut the name short for PhysFS, even into "" (the root, listing itself).
	EXPECT_FALSE(ArchiveIndex::normalise(std::string("\0a", 2), 511));
	EXPECT_FALSE(ArchiveIndex::normalise(std::string("a/b\0c", 5), 511));
	for (const auto &[in, want] : cases)
	{
		const auto got = ArchiveIndex::normalise(in, 511);
		EXPECT_EQ(got.has_value(), want != nullptr) << in;
		if (got && want)
		{
			EXPECT_EQ(*got, want) << in;
		}
	}
}
} // namespace
