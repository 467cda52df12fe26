#pragma once
// Named pipes in place of files: opening one for reading waits until someone writes to it. The
// watchdog lets go of a reader stuck that way after a while (a writer that arrives and leaves at
// once), so that a regression fails instead of hanging, and tells that it had to.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class PipeWatchdog
{
public:
	explicit PipeWatchdog(std::vector<std::string> pipes);
	~PipeWatchdog();
	PipeWatchdog(const PipeWatchdog &) = delete;
	PipeWatchdog &operator=(const PipeWatchdog &) = delete;

	// True once a reader waited in open() past the grace time.
	bool fired() const { return released; }

private:
	void watch();

	std::vector<std::string> pipes;
	std::atomic<bool> done{false};
	std::atomic<bool> released{false};
	std::thread thread;
};

// Makes a named pipe at `path` (folders on the way too); false when it cannot.
bool makePipe(const std::string &path);
