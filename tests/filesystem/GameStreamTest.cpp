#include "FsTestSupport.h"

#include "core/base/Exception.h"
#include "filesystem/ForwardRWops.h"
#include "filesystem/GameStream.h"
#include "filesystem/PhysFSRWops.h"
#include "filesystem/RWopsIo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using fstest::readAll;
using fstest::TempDir;

namespace
{
// PhysFS over one folder holding a ten-byte file.
class PhysFSStream : public ::testing::Test
{
protected:
	TempDir dir;
	SDL_RWops ops{};

	void SetUp() override
	{
		dir.write("ten.bin", "0123456789");
		ASSERT_TRUE(PHYSFS_init("zeph"));
		ASSERT_TRUE(PHYSFS_mount(dir.str().c_str(), nullptr, 1));
		PHYSFS_File *file = PHYSFS_openRead("ten.bin");
		ASSERT_NE(file, nullptr);
		PhysFSRWops::fill(ops, file, false);
	}
	void TearDown() override
	{
		if (ops.hidden.unknown.data1)
			SDL_RWclose(&ops);
		PHYSFS_deinit();
	}
};

TEST_F(PhysFSStream, SeeksFromEachOrigin)
{
	EXPECT_EQ(ops.type, GameStream::TypeCode);
	EXPECT_EQ(SDL_RWsize(&ops), 10);
	struct
	{
		Sint64 offset;
		int whence;
		Sint64 result; // -1: refused, position unchanged
		Sint64 position;
	} cases[] = {
	    {4, RW_SEEK_SET, 4, 4},          {2, RW_SEEK_CUR, 6, 6},  {-1, RW_SEEK_END, 9, 9},
	    {0, RW_SEEK_END, 10, 10},        {-3, RW_SEEK_CUR, 7, 7}, {-8, RW_SEEK_CUR, -1, 7},
	    {-1, RW_SEEK_SET, -1, 7},        {3, 7, -1, 7}, // unknown origin
	    {INT64_MAX, RW_SEEK_END, -1, 7},                // overflowing target
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.offset << " from " << c.whence);
		EXPECT_EQ(SDL_RWseek(&ops, c.offset, c.whence), c.result);
		EXPECT_EQ(SDL_RWtell(&ops), c.position);
	}
}

TEST_F(PhysFSStream, ReadsWholeItemsAndRefusesBadSizes)
{
	char buf[16] = {};
	EXPECT_EQ(SDL_RWread(&ops, buf, 4, 3), 2u); // ten bytes make two whole items of four
	EXPECT_EQ(std::string(buf, 10), "0123456789");
	EXPECT_EQ(SDL_RWread(&ops, buf, 1, 4), 0u); // at the end

	SDL_RWseek(&ops, 0, RW_SEEK_SET);
	EXPECT_EQ(SDL_RWread(&ops, buf, 0, 5), 0u);
	EXPECT_EQ(SDL_RWread(&ops, buf, SIZE_MAX, 2), 0u);
	EXPECT_EQ(SDL_RWread(&ops, buf, SIZE_MAX / 2 + 1, 2), 0u);
	EXPECT_EQ(SDL_RWtell(&ops), 0); // refused reads do not move
	EXPECT_EQ(SDL_RWread(&ops, buf, 5, 1), 1u);

	// The stream is read-only.
	EXPECT_EQ(SDL_RWwrite(&ops, "x", 1, 1), 0u);
	EXPECT_EQ(SDL_RWwrite(&ops, "x", 0, 1), 0u);
}

TEST_F(PhysFSStream, CloseClearsThePayloadAndFreesWhenAsked)
{
	EXPECT_EQ(SDL_RWclose(&ops), 0);
	EXPECT_EQ(ops.hidden.unknown.data1, nullptr);

	SDL_RWops *owned = SDL_AllocRW();
	PhysFSRWops::fill(*owned, PHYSFS_openRead("ten.bin"), true);
	EXPECT_EQ(readAll(*owned), "0123456789");
	EXPECT_EQ(SDL_RWclose(owned), 0); // the leak checker sees a record that was not freed
}

// A stream over nothing fails every operation, and so does any record whose file is gone.
TEST(GameStreams, WithoutAFileEveryOperationFails)
{
	SDL_RWops physfs{}, forward{};
	PhysFSRWops::fill(physfs, nullptr, false);
	ForwardRWops::fill(forward, nullptr, false);
	for (SDL_RWops *ops : {&physfs, &forward})
	{
		char buf[4];
		EXPECT_EQ(SDL_RWsize(ops), -1);
		EXPECT_EQ(SDL_RWseek(ops, 0, RW_SEEK_SET), -1);
		EXPECT_EQ(SDL_RWread(ops, buf, 1, 4), 0u);
		EXPECT_EQ(SDL_RWwrite(ops, buf, 1, 4), 0u);
		EXPECT_EQ(SDL_RWclose(ops), -1);
	}
}

TEST(GameStreams, ForwardPassesEverythingToItsStream)
{
	TempDir dir;
	dir.write("f.txt", "hello world");
	SDL_RWops *owned = SDL_AllocRW();
	ForwardRWops::fill(*owned, SDL_RWFromFile((dir.str() + "/f.txt").c_str(), "r"), true);
	EXPECT_EQ(owned->type, GameStream::TypeCode);
	EXPECT_EQ(SDL_RWsize(owned), 11);
	EXPECT_EQ(SDL_RWseek(owned, 6, RW_SEEK_SET), 6);
	EXPECT_EQ(readAll(*owned), "world");
	EXPECT_EQ(SDL_RWclose(owned), 0); // closes the inner stream and frees the record
}

// A read past the end reports what it got and leaves zeros, not stale bytes, in the rest of the
// buffer: decoders that ignore short reads then see a broken file instead of parsing old data.
TEST_F(PhysFSStream, ShortReadsClearTheRestOfTheBuffer)
{
	SDL_RWops forward{};
	ForwardRWops::fill(forward, SDL_RWFromConstMem("0123456789", 10), false);
	for (SDL_RWops *stream : {&ops, &forward})
	{
		char buf[16];
		memset(buf, 'x', sizeof buf);
		SDL_RWseek(stream, 6, RW_SEEK_SET);
		EXPECT_EQ(SDL_RWread(stream, buf, 1, 12), 4u);
		EXPECT_EQ(std::string(buf, 16), std::string("6789") + std::string(8, '\0') + "xxxx");
		memset(buf, 'x', sizeof buf);
		EXPECT_EQ(SDL_RWread(stream, buf, 8, 1), 0u); // at the end
		EXPECT_EQ(std::string(buf, 9), std::string(8, '\0') + "x");
	}
	SDL_RWclose(&forward);
}

TEST(RWopsIoTest, MissingFileIsAnSDLError)
{
	try
	{
		RWopsIo::create("/no/such/file.zip");
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::SDLError);
		EXPECT_EQ(std::string(e.message()).rfind("Failed to open file: ", 0), 0u) << e.message();
	}
}

TEST(RWopsIoTest, ReadsSeeksAndDuplicatesAtItsPosition)
{
	TempDir dir;
	dir.write("data.bin", "abcdefghij");
	PHYSFS_Io *io = RWopsIo::create((dir.str() + "/data.bin").c_str());
	EXPECT_EQ(io->version, 0u);
	EXPECT_EQ(io->length(io), 10);
	EXPECT_TRUE(io->seek(io, 3));
	char buf[8] = {};
	EXPECT_EQ(io->read(io, buf, 4), 4);
	EXPECT_EQ(std::string(buf, 4), "defg");
	EXPECT_EQ(io->tell(io), 7);
	EXPECT_FALSE(io->seek(io, UINT64_MAX));
	EXPECT_EQ(io->write(io, "x", 1), -1);

	PHYSFS_Io *copy = io->duplicate(io);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->tell(copy), 7);
	EXPECT_EQ(copy->read(copy, buf, 8), 3);
	EXPECT_EQ(std::string(buf, 3), "hij");
	EXPECT_EQ(io->tell(io), 7); // each has its own position
	copy->destroy(copy);
	io->destroy(io);
}

TEST(RWopsIoTest, PhysFSMountsAnArchiveThroughIt)
{
	TempDir dir;
	fstest::writeZip(dir.path() / "pack.zip", {{"Data/a.txt", "inside the archive"}});
	ASSERT_TRUE(PHYSFS_init("zeph"));
	PHYSFS_Io *io = RWopsIo::create((dir.str() + "/pack.zip").c_str());
	ASSERT_TRUE(PHYSFS_mountIo(io, "pack.zip", nullptr, 1)) << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
	SDL_RWops ops;
	PhysFSRWops::fill(ops, PHYSFS_openRead("Data/a.txt"), false);
	EXPECT_EQ(readAll(ops), "inside the archive");
	SDL_RWclose(&ops);
	PHYSFS_deinit(); // destroys the Io
}
} // namespace
