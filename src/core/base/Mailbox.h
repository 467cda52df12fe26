#pragma once
// Hands one value from the main thread to the render thread. The render thread's poll costs one
// atomic load while nothing changed; the lock is held only while the value is copied. Two posts
// before one poll deliver only the second value.
#include <atomic>
#include <mutex>

template <typename T> class Mailbox
{
public:
	Mailbox() = default;
	explicit Mailbox(const T &initial) : value(initial) {}

	// Main thread.
	void post(const T &v)
	{
		std::lock_guard<std::mutex> lock(mutex);
		changed.store(true, std::memory_order_release);
		value = v;
	}

	// Render thread: copies the value out and returns true when it changed since the last poll.
	bool poll(T &out)
	{
		if (!changed.load(std::memory_order_acquire))
			return false;
		std::lock_guard<std::mutex> lock(mutex);
		out = value;
		changed.store(false, std::memory_order_relaxed);
		return true;
	}

	// A copy of the current value whether or not it changed (the settings window edits a copy of
	// the bindings the game uses).
	T peek()
	{
		std::lock_guard<std::mutex> lock(mutex);
		return value;
	}

private:
	std::mutex mutex;
	std::atomic<bool> changed{false};
	T value{};
};
