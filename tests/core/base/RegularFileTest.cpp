#include "core/base/RegularFile.h"
#include "support/PipeWatchdog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace
{
struct Case
{
	const char *label;
	const char *path;
	FileKind kind;
	int err; // 0: the file opens
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }

class RegularFileTest : public ::testing::TestWithParam<Case>
{
protected:
	void SetUp() override
	{
		dir.write("plain.txt", "abc");
		dir.mkdir("folder");
		ASSERT_TRUE(makePipe((dir.path() / "pipe").string()));
		dir.symlink("plain.txt", "to-plain");
		dir.symlink("pipe", "to-pipe");
		dir.symlink("folder", "to-folder");
		dir.symlink("nowhere", "dangling");
	}

	TempDir dir;
};

TEST_P(RegularFileTest, OpensOnlyRegularFiles)
{
	const Case &c = GetParam();
	const std::string path = (dir.path() / c.path).string();
	EXPECT_EQ(fileKindOf(path.c_str()), c.kind);

	PipeWatchdog watchdog({(dir.path() / "pipe").string()});
	errno = 0;
	FILE *file = openRegularFile(path.c_str());
	EXPECT_FALSE(watchdog.fired()) << "the open waited for a writer";
	if (c.err == 0)
	{
		ASSERT_NE(file, nullptr);
		char text[8] = {};
		EXPECT_EQ(fread(text, 1, sizeof(text), file), 3u);
		EXPECT_STREQ(text, "abc");
		fclose(file);
		return;
	}
	EXPECT_EQ(file, nullptr);
	if (file)
		fclose(file);
	EXPECT_EQ(errno, c.err);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegularFileTest,
                         ::testing::Values(Case{"plain", "plain.txt", FileKind::Regular, 0},
                                           Case{"linked", "to-plain", FileKind::Regular, 0},
                                           Case{"missing", "none.txt", FileKind::Missing, ENOENT},
                                           Case{"dangling", "dangling", FileKind::Missing, ENOENT},
                                           Case{"folder", "folder", FileKind::Directory, EINVAL},
                                           Case{"to-folder", "to-folder", FileKind::Directory, EINVAL},
                                           Case{"pipe", "pipe", FileKind::Other, EINVAL},
                                           Case{"to-pipe", "to-pipe", FileKind::Other, EINVAL},
                                           Case{"device", "/dev/null", FileKind::Other, EINVAL}),
                         [](const ::testing::TestParamInfo<Case> &info) {
	                         std::string name = info.param.label;
	                         for (char &ch : name)
		                         if (ch == '-')
			                         ch = '_';
	                         return name;
                         });
} // namespace
