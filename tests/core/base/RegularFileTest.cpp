#include "core/base/RegularFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Lets go of a reader stuck in open() on the pipe after a while (a writer that arrives and leaves
// at once), so that a regression fails instead of hanging.
class PipeWatchdog
{
public:
	explicit PipeWatchdog(std::string pipe) : pipe(std::move(pipe)), thread([this] { watch(); }) {}
	~PipeWatchdog()
	{
		done = true;
		thread.join();
	}
	bool fired() const { return released; }

private:
	void watch()
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
		while (!done && std::chrono::steady_clock::now() < deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		// Without a reader this open fails with ENXIO; with one waiting it releases it.
		while (!done)
		{
			const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
			if (fd >= 0)
			{
				released = true;
				close(fd);
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
	}

	std::string pipe;
	std::atomic<bool> done{false};
	std::atomic<bool> released{false};
	std::thread thread;
};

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
		ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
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

	PipeWatchdog watchdog((dir.path() / "pipe").string());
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
