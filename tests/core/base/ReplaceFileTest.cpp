#include "core/base/ReplaceFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
std::string readFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

size_t entries(const fs::path &dir)
{
	return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

int replace(const fs::path &path, const std::string &bytes)
{
	return replaceFile(path.string(), bytes.data(), bytes.size());
}

// Writes that pass `bytes` fail with EFBIG while it lives, as on a full disk.
struct FileSizeLimit
{
	rlimit old{};
	void (*oldHandler)(int);
	explicit FileSizeLimit(rlim_t bytes)
	{
		oldHandler = signal(SIGXFSZ, SIG_IGN);
		getrlimit(RLIMIT_FSIZE, &old);
		rlimit limited = old;
		limited.rlim_cur = bytes;
		setrlimit(RLIMIT_FSIZE, &limited);
	}
	~FileSizeLimit()
	{
		setrlimit(RLIMIT_FSIZE, &old);
		signal(SIGXFSZ, oldHandler);
	}
};
} // namespace

TEST(ReplaceFile, ReplacesWholeAndKeepsThePermissions)
{
	TempDir dir;
	const fs::path save = dir.path() / "Save01.kwdata";
	ASSERT_EQ(replace(save, "first version, long"), 0);
	EXPECT_EQ(readFile(save), "first version, long");
	chmod(save.c_str(), 0640);
	ASSERT_EQ(replace(save, "second"), 0);
	EXPECT_EQ(readFile(save), "second");
	struct stat st;
	ASSERT_EQ(stat(save.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0640u);
	EXPECT_EQ(entries(dir.path()), 1u) << "no temporary file is left";
}

// The temporary file's name is new each time: a file that happens to have the name of an older
// scheme's temporary file is not touched.
TEST(ReplaceFile, NeverTouchesOtherFilesBesideIt)
{
	TempDir dir;
	const fs::path save = dir.path() / "Save01.kwdata";
	for (const char *neighbour : {"Save01.kwdata.tmp", "Save01.kwdata.part"})
		dir.write(neighbour, "precious");
	ASSERT_EQ(replace(save, "game"), 0);
	for (const char *neighbour : {"Save01.kwdata.tmp", "Save01.kwdata.part"})
		EXPECT_EQ(readFile(dir.path() / neighbour), "precious");
	EXPECT_EQ(entries(dir.path()), 3u);
}

TEST(ReplaceFile, FailuresAreToldOfTheTargetAndKeepTheOldFile)
{
	TempDir dir;
	dir.mkdir("folder");
	dir.write("folder/inside", "x");
	struct
	{
		const char *label;
		fs::path target;
		int error;
	} cases[] = {
	    {"folder", dir.path() / "folder", EISDIR},
	    {"missing folder", dir.path() / "no/such/x.dat", ENOENT},
	    // A file the system does not let anybody replace, in a folder that takes no new files.
	    {"proc file", "/proc/version", EACCES},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.label);
		EXPECT_EQ(replace(c.target, "data"), c.error);
	}
	EXPECT_EQ(readFile(dir.path() / "folder/inside"), "x");
	EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFile)
{
	TempDir dir;
	const fs::path save = dir.path() / "Save01.kwdata";
	ASSERT_EQ(replace(save, "old"), 0);
	{
		FileSizeLimit limit(8);
		EXPECT_EQ(replace(save, std::string(64, 'n')), EFBIG);
	}
	EXPECT_EQ(readFile(save), "old");
	EXPECT_EQ(entries(dir.path()), 1u);
}
