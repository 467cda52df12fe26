#include "core/ThreadBridge.h"

#include "core/EventPump.h"
#include "core/input/BindingRecord.h"

ThreadBridge::ThreadBridge(EventPump *pump, const char *argv0, SDL_Window *window, ALCdevice *audioDevice,
                           int refreshRate, const GameConfig &config)
    : eventPump(pump), argv0(argv0), window(window), audioDevice(audioDevice), refreshRate(refreshRate), config(config)
{
}

// Defined here, where BindingRecord is complete: destroying bindingsBox needs the full type.
ThreadBridge::~ThreadBridge() = default;

void ThreadBridge::setStartupError(const std::string &text)
{
	// Written before the flags, whose release stores publish it to the main thread.
	errorText = text;
	if (eventPump)
		eventPump->requestQuit();
	scriptsEnded.store(true, std::memory_order_release);
	terminateAck.store(true, std::memory_order_release);
}

std::string ThreadBridge::title()
{
	std::lock_guard<std::mutex> lock(titleLock);
	return config.title;
}

void ThreadBridge::setTitle(const std::string &text)
{
	std::lock_guard<std::mutex> lock(titleLock);
	config.title = text;
}
