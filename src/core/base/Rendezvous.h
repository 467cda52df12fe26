#pragma once
// The background pause: while the application is in the background (a phone's home button, a
// desktop that suspends it) the render thread and the music threads park until it returns.
#include <atomic>
#include <condition_variable>
#include <mutex>

// A flag that threads can wait on while it is set. The flag changes under the mutex, so a waiter
// cannot miss a change between its test and its wait.
class RendezvousStatus
{
public:
	void set();
	bool isSet() const { return flag.load(std::memory_order_acquire); }
	void clearAndWakeOne();
	void clearAndWakeAll();
	void waitWhileSet();

private:
	std::atomic<bool> flag{false};
	std::mutex mutex;
	std::condition_variable cond;
};

class Rendezvous
{
public:
	// Main thread: asks the render thread to park, waits until it has, then stops the audio
	// threads. Nothing when a pause is already on.
	void pauseThreads();
	// Main thread: lets the render thread and every audio thread go on.
	void resumeThreads();
	// Render thread, at its pause point: parks while a pause is on.
	void parkRenderThread();
	// Audio threads, at each step.
	void waitIfAudioPaused();

	bool pauseRequestedNow() const { return pauseRequested.isSet(); }

private:
	RendezvousStatus pauseRequested;
	RendezvousStatus renderNotParked;
	RendezvousStatus audioPaused;
};
