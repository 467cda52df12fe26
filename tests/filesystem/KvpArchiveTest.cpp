#include "ArchiveTestSupport.h"

#include "ArchiveWriter.h"
#include "core/base/LittleEndian.h"
#include "filesystem/FileSystem.h"
#include "filesystem/archive/KvpArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>

using archivewriter::KvpFile;
using fstest::physfsList;
using fstest::physfsRead;
using fstest::TempDir;

namespace
{
// The seed is fixed and the standard defines the generator's sequence, so each run tests the same
// bytes. Seven letters need under three bits each, which leaves deflate something to gain.
std::string randomText(size_t n)
{
	// Compressible but not trivially so.
	std::mt19937 gen(11);
	std::string s(n, '\0');
	for (char &c : s)
		c = char('a' + gen() % 7);
	return s;
}

// Longer than 65536 bytes, so that even the largest chunk used below needs a second read, of 4464
// bytes.
const std::string text = randomText(70000);

class KvpArchive : public ::testing::Test
{
protected:
	TempDir dir;
	std::optional<FileSystem> fsys;

	// Writes the archive under `name` and mounts it; returns what the mount logged.
	std::string mount(const std::string &bytes, const std::string &name = "Pack.kvp")
	{
		const std::string path = dir.str() + "/" + name;
		archivewriter::writeFile(path, bytes);
		// Destroys the file system of an earlier mount before making the new one, so a test can
		// mount several archives in a loop without seeing the previous one.
		fsys.emplace();
		fsys->init("zeph", true, false);
		return fstest::addPathLog(*fsys, path);
	}

	static PHYSFS_ErrorCode openError(const char *path)
	{
		PHYSFS_File *f = PHYSFS_openRead(path);
		if (f)
		{
			PHYSFS_close(f);
			return PHYSFS_ERR_OK;
		}
		// PhysFS clears the stored code when it is read, so it is fetched once, straight after the
		// failed open.
		return PHYSFS_getLastErrorCode();
	}
};

// Two readers of one entry, the second made from the first part-way: a deflated copy inflates
// again up to the same place.
TEST_F(KvpArchive, ASecondReaderOfAnEntryReadsOnItsOwn)
{
	const std::string small = text.substr(0, 3000);
	ASSERT_EQ(mount(archivewriter::kvp({KvpFile("stored.txt", small), KvpFile("packed.txt", small, true)})), "");
	for (const char *name : {"stored.txt", "packed.txt"})
	{
		SCOPED_TRACE(name);
		fstest::ReaderEntry entry(::KvpArchive::archiver(), dir.str() + "/Pack.kvp", name);
		fstest::expectDuplicateReadsOnItsOwn(entry.io, small, 1234);
	}
}

TEST_F(KvpArchive, StoredAndDeflatedEntriesReadInChunksAndAfterSeeks)
{
	ASSERT_EQ(mount(archivewriter::kvp({KvpFile("Data/stored.txt", text), KvpFile("Data/packed.txt", text, true)})),
	          "");
	for (const char *path : {"Data/stored.txt", "Data/packed.txt"})
	{
		SCOPED_TRACE(path);
		for (size_t chunk : {1, 3, 5, 10, 65536})
			EXPECT_EQ(physfsRead(path, chunk), text) << chunk;
		PHYSFS_File *f = PHYSFS_openRead(path);
		ASSERT_NE(f, nullptr);
		EXPECT_EQ(PHYSFS_fileLength(f), PHYSFS_sint64(text.size()));
		for (uint64_t at : {60000, 6, 0, 40000, 65535, 1})
		{
			ASSERT_TRUE(PHYSFS_seek(f, at)) << at;
			char b[7];
			ASSERT_EQ(PHYSFS_readBytes(f, b, 7), 7) << at;
			EXPECT_EQ(std::string(b, 7), text.substr(at, 7)) << at;
		}
		EXPECT_TRUE(PHYSFS_seek(f, text.size()));
		EXPECT_FALSE(PHYSFS_seek(f, text.size() + 1));
		PHYSFS_close(f);
	}
	EXPECT_EQ(physfsList(""), std::vector<std::string>{"Data"});
	EXPECT_EQ(physfsList("Data"), (std::vector<std::string>{"packed.txt", "stored.txt"}));
}

TEST_F(KvpArchive, EntryDetailsComeFromTheDirectory)
{
	KvpFile dos{"Graphics\\Title.png", "dos"};
	dos.dosHost = true;
	KvpFile plain{"odd\\name", "unix"};
	KvpFile folder{"Empty/", ""};
	folder.directory = true;
	ASSERT_EQ(mount(archivewriter::kvp({dos, plain, folder})), "");
	// Only names from DOS hosts use '\' as a separator.
	EXPECT_EQ(physfsRead("Graphics/Title.png"), "dos");
	EXPECT_EQ(physfsList(""), (std::vector<std::string>{"Empty", "Graphics", "odd\\name"}));
	PHYSFS_Stat st;
	ASSERT_TRUE(PHYSFS_stat("Empty", &st));
	EXPECT_EQ(st.filetype, PHYSFS_FILETYPE_DIRECTORY);
	ASSERT_TRUE(PHYSFS_stat("Graphics/Title.png", &st));
	EXPECT_EQ(st.modtime, 1577934246); // 2020-01-02 03:04:06 UTC
	EXPECT_EQ(st.filesize, 3);
}

TEST_F(KvpArchive, EncryptedEntriesOpenOnlyWithTheirPassword)
{
	KvpFile stored{"secret.txt", "hidden words", false, "open sesame"};
	KvpFile packed{"packed.txt", text, true, "pw"};
	ASSERT_EQ(mount(archivewriter::kvp({stored, packed})), "");
	// The password follows a '$' in the path. Chunks of five split the twelve bytes into 5, 5 and
	// 2, so decryption has to carry on correctly from one read to the next.
	EXPECT_EQ(physfsRead("secret.txt$open sesame", 5), "hidden words");
	EXPECT_EQ(physfsRead("packed.txt$pw", 333), text);
	EXPECT_EQ(openError("secret.txt"), PHYSFS_ERR_BAD_PASSWORD);
	EXPECT_EQ(openError("secret.txt$wrong"), PHYSFS_ERR_BAD_PASSWORD);
	EXPECT_EQ(openError("packed.txt$"), PHYSFS_ERR_BAD_PASSWORD);

	// Backward seeks start the decryption over.
	PHYSFS_File *f = PHYSFS_openRead("secret.txt$open sesame");
	ASSERT_NE(f, nullptr);
	char b[5];
	ASSERT_TRUE(PHYSFS_seek(f, 7));
	ASSERT_EQ(PHYSFS_readBytes(f, b, 5), 5);
	EXPECT_EQ(std::string(b, 5), "words");
	ASSERT_TRUE(PHYSFS_seek(f, 0));
	ASSERT_EQ(PHYSFS_readBytes(f, b, 5), 5);
	EXPECT_EQ(std::string(b, 5), "hidde");
	PHYSFS_close(f);
}

TEST_F(KvpArchive, WrongPasswordsStayOutOfTheLog)
{
	KvpFile secret{"secret.txt", "x", false, "hunter2"};
	ASSERT_EQ(mount(archivewriter::kvp({secret})), "");
	fsys->createPathCache();
	testing::internal::CaptureStdout();
	SDL_RWops ops;
	fsys->openStream(ops, "secret.txt$letmein", false);
	// A size of -1 shows that the open failed, so the log below is that of a refused password.
	EXPECT_EQ(SDL_RWsize(&ops), -1);
	SDL_RWclose(&ops);
	const std::string log = testing::internal::GetCapturedStdout();
	EXPECT_EQ(log.find("letmein"), std::string::npos) << log;
	EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
}

// The reader claims only its own files, and only under its own extension.
TEST_F(KvpArchive, OnlyKvpFilesUnderTheKvpExtension)
{
	const std::string kvp = archivewriter::kvp({KvpFile("a.txt", "kvp")});
	const std::string zip = archivewriter::kvp({KvpFile("a.txt", "zip")}, true);
	struct
	{
		const char *name;
		const std::string &bytes;
		const char *reads; // null: the mount fails
	} cases[] = {
	    {"Pack.kvp", kvp, "kvp"},   {"Pack.KVP", kvp, "kvp"}, {"Pack.dat", kvp, nullptr},
	    {"Pack.zip", kvp, nullptr}, {"Std.kvp", zip, "zip"},  {"Std.zip", zip, "zip"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string log = mount(c.bytes, c.name);
		if (c.reads)
		{
			EXPECT_EQ(log, "");
			EXPECT_EQ(physfsRead("a.txt"), c.reads);
		}
		else
		{
			EXPECT_NE(log.find("Failed to mount"), std::string::npos) << log;
			EXPECT_TRUE(physfsList("").empty());
		}
	}
}

TEST_F(KvpArchive, SymbolicLinksResolveAndLoopsAreRefused)
{
	KvpFile real{"dir/real.txt", "target"};
	KvpFile alias{"alias.txt", "dir/real.txt"};
	alias.symlink = true;
	// Targets count from the link's own folder: this one leads to alias.txt in the root and from
	// there to dir/real.txt, two links in a row.
	KvpFile relative{"dir/again.txt", "../alias.txt"};
	relative.symlink = true;
	KvpFile loopA{"loop/a", "b"}, loopB{"loop/b", "a"}, self{"self", "self"}, out{"out", "../../etc/passwd"};
	for (KvpFile *l : {&loopA, &loopB, &self, &out})
		l->symlink = true;
	// A DOS host keeps no Unix modes: the same bits are no link there.
	KvpFile dosLink{"dos.txt", "dir/real.txt"};
	dosLink.symlink = dosLink.dosHost = true;
	ASSERT_EQ(mount(archivewriter::kvp({real, alias, relative, loopA, loopB, self, out, dosLink})), "");

	EXPECT_EQ(physfsRead("alias.txt"), "target");
	EXPECT_EQ(physfsRead("dir/again.txt"), "target");
	EXPECT_EQ(physfsRead("dos.txt"), "dir/real.txt");
	EXPECT_EQ(openError("loop/a"), PHYSFS_ERR_SYMLINK_LOOP);
	EXPECT_EQ(openError("self"), PHYSFS_ERR_SYMLINK_LOOP);
	EXPECT_NE(openError("out"), PHYSFS_ERR_OK);
	PHYSFS_Stat st;
	EXPECT_FALSE(PHYSFS_stat("loop/b", &st));
	// A later try fails the same way, without walking the loop again.
	EXPECT_NE(openError("loop/b"), PHYSFS_ERR_OK);
	// The scan of the whole search path ends, and finds what resolves.
	fsys->createPathCache();
	EXPECT_TRUE(fsys->exists("ALIAS.TXT"));
	EXPECT_FALSE(fsys->exists("loop/a"));
}

TEST_F(KvpArchive, Zip64RecordsCarryTheTrueSizes)
{
	KvpFile small{"small.txt", "zip64 entry", false};
	small.zip64 = true;
	// The directory alone tells the size, so an entry can claim more than it holds here.
	KvpFile huge{"huge.bin", "x", true};
	huge.zip64 = true;
	// 5368709120 bytes, more than a 32-bit size field can hold, so the value can only come from
	// the zip64 record.
	huge.claimedSize = 5ull << 30;
	ASSERT_EQ(mount(archivewriter::kvp({small, huge})), "");
	EXPECT_EQ(physfsRead("small.txt"), "zip64 entry");
	PHYSFS_Stat st;
	ASSERT_TRUE(PHYSFS_stat("huge.bin", &st));
	EXPECT_EQ(st.filesize, PHYSFS_sint64(5ull << 30));
}

TEST_F(KvpArchive, AnEmptyArchiveMounts)
{
	// A refused mount would list nothing either; the empty log tells the two apart.
	ASSERT_EQ(mount(archivewriter::kvp({})), "");
	EXPECT_TRUE(physfsList("").empty());
}

TEST_F(KvpArchive, DamagedArchivesAreRefusedWithOneLine)
{
	const std::string good = archivewriter::kvp({KvpFile("a.txt", text, true), KvpFile("b/c.txt", "c")});
	// Finds the first directory record, or gives 0 when there is none, which the assertion below
	// catches.
	const size_t cd = good.rfind("\xAF\xB0\x16\x03", good.size(), 4) == std::string::npos
	                      ? 0
	                      : good.find(std::string("\xAF\xB0\x16\x03", 4));
	ASSERT_GT(cd, 0u);
	// Overwrites bytes in place without changing the length, so the other offsets stay valid.
	auto patched = [&](size_t at, std::string bytes) {
		std::string s = good;
		s.replace(at, bytes.size(), bytes);
		return s;
	};
	// The end record takes 22 bytes when no archive comment follows it.
	const size_t end = good.size() - 22;
	// Each case but the last damages one spot. "cut" removes the end record and eight bytes before
	// it; "cdpast" moves the directory's offset to 0x7fffffff; "count" claims 4095 entries where
	// there are two; "offset" points the first entry's local header far past the end.
	struct
	{
		const char *label;
		std::string bytes;
	} cases[] = {
	    {"cut", good.substr(0, good.size() - 30)},
	    {"cdpast", patched(end + 16, "\xff\xff\xff\x7f")},
	    {"count", patched(end + 8, std::string("\xff\x0f\xff\x0f", 4))},
	    {"badsig", patched(cd, "PK\x01\x02")},
	    {"disk", patched(cd + 34, "\x01")},
	    {"offset", patched(cd + 42, "\xff\xff\xff\x0f")},
	    {"climb", archivewriter::kvp({KvpFile("../up.txt", "x")})},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.label);
		const std::string log = mount(c.bytes);
		EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
		EXPECT_NE(log.find("Failed to mount"), std::string::npos) << log;
		EXPECT_TRUE(physfsList("").empty());
	}
}

TEST_F(KvpArchive, ALocalHeaderOfAnotherKindFailsTheOpenOnly)
{
	std::string bytes = archivewriter::kvp({KvpFile("a.txt", "a"), KvpFile("b.txt", "b")});
	const size_t second = bytes.find(std::string("\xFE\xCA\x04\x05", 4), 4);
	ASSERT_NE(second, std::string::npos);
	bytes.replace(second, 4, "PK\x03\x04");
	ASSERT_EQ(mount(bytes), "");
	EXPECT_EQ(physfsRead("a.txt"), "a");
	EXPECT_EQ(openError("b.txt"), PHYSFS_ERR_CORRUPT);
}

// An entry that holds less than its stated size: the archive file cut inside its data after the
// mount, a deflated stream that ends early, a compressed size that ends before the stream does, a
// block that cannot be inflated after the good ones. Each read gives all it asks for until the one
// that reaches the missing part, which fails instead of handing out a short count that would pass
// for the end of the entry; the entry beside it reads whole.
TEST_F(KvpArchive, ReadsOfAnEntryThatEndsEarlyFail)
{
	const std::string contents = text.substr(0, 20000);
	enum Damage
	{
		CutFile,
		ShortStream,
		ShortCompressedSize,
		BadBlock
	};
	KvpFile claims{"cut.bin", contents, true};
	claims.claimedSize = contents.size() + 5000;
	// Deflate by hand: one stored block of the contents, not the last, then a block of the
	// reserved type. It is written as a stored entry and then marked as deflated.
	std::string blocks{'\0', char(contents.size()), char(contents.size() >> 8), char(~contents.size()),
	                   char(~contents.size() >> 8)};
	blocks += contents + '\x07';
	const struct
	{
		const char *label;
		KvpFile file; // named "cut.bin", stored after the intact entry
		Damage damage;
	} cases[] = {
	    {"stored", KvpFile("cut.bin", contents), CutFile},
	    {"packed", KvpFile("cut.bin", contents, true), CutFile},
	    {"claims", claims, ShortStream},
	    {"cdsize", KvpFile("cut.bin", contents, true), ShortCompressedSize},
	    {"badblock", KvpFile("cut.bin", blocks), BadBlock},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.label);
		std::string bytes = archivewriter::kvp({KvpFile("a.txt", "intact"), c.file});
		// Neither header has an extra field: the data follows the local header's name, and the
		// central record ends with the name.
		const size_t data = bytes.find("cut.bin") + 7, central = bytes.rfind("cut.bin") - 46;
		const uint32_t storedSize = getLE32(reinterpret_cast<const uint8_t *>(&bytes[central + 20]));
		auto put = [&](size_t at, uint32_t value, size_t n) {
			for (size_t i = 0; i < n; ++i)
				bytes[at + i] = char(value >> (8 * i));
		};
		if (c.damage == ShortCompressedSize)
			put(central + 20, storedSize / 2, 4);
		if (c.damage == BadBlock)
		{
			put(data - 7 - 30 + 8, 8, 2); // the methods
			put(central + 10, 8, 2);
			put(central + 24, uint32_t(contents.size() + 5000), 4);
		}
		ASSERT_EQ(mount(bytes), "");
		PHYSFS_File *f = PHYSFS_openRead("cut.bin");
		ASSERT_NE(f, nullptr);
		if (c.damage == CutFile)
			std::filesystem::resize_file(dir.path() / "Pack.kvp", data + storedSize / 2);
		EXPECT_EQ(physfsRead("a.txt"), "intact");

		const PHYSFS_sint64 length = PHYSFS_fileLength(f);
		std::string got;
		char chunk[1000];
		PHYSFS_sint64 n;
		while ((n = PHYSFS_readBytes(f, chunk, sizeof chunk)) > 0)
		{
			got.append(chunk, size_t(n));
			if (n < PHYSFS_sint64(sizeof chunk) && PHYSFS_sint64(got.size()) < length)
				break; // a short count inside the entry
		}
		EXPECT_EQ(n, -1) << "the read that reaches the missing part must fail";
		EXPECT_EQ(PHYSFS_getLastErrorCode(), PHYSFS_ERR_CORRUPT);
		EXPECT_LT(got.size(), size_t(length));
		EXPECT_TRUE(got == contents.substr(0, got.size())) << "the bytes before the failing read differ";
		// One read of the whole entry fails too.
		ASSERT_TRUE(PHYSFS_seek(f, 0));
		std::string whole(size_t(length), '\0');
		EXPECT_EQ(PHYSFS_readBytes(f, whole.data(), whole.size()), -1);
		PHYSFS_close(f);
	}
}
} // namespace
