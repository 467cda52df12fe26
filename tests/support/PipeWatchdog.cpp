#include "support/PipeWatchdog.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

PipeWatchdog::PipeWatchdog(std::vector<std::string> pipes) : pipes(std::move(pipes)), thread([this] { watch(); }) {}

PipeWatchdog::~PipeWatchdog()
{
	done = true;
	thread.join();
}

void PipeWatchdog::watch()
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	while (!done && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	// Without a reader this open fails at once (ENXIO); with one waiting it releases it.
	while (!done)
	{
		for (const std::string &pipe : pipes)
		{
			const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
			if (fd >= 0)
			{
				released = true;
				close(fd);
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
}

bool makePipe(const std::string &path)
{
	std::error_code ec;
	std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
	return mkfifo(path.c_str(), 0600) == 0;
}
