#include "core/base/Mailbox.h"
#include "core/base/Rendezvous.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{

TEST(Mailbox, PollWithoutPostIsFalse)
{
	Mailbox<int> box;
	int v = 7;
	EXPECT_FALSE(box.poll(v));
	EXPECT_EQ(v, 7);
}

TEST(Mailbox, TwoPostsDeliverOnlyTheLast)
{
	Mailbox<std::vector<int>> box;
	box.post({1, 2});
	box.post({3});
	std::vector<int> out;
	EXPECT_TRUE(box.poll(out));
	EXPECT_EQ(out, std::vector<int>({3}));
	EXPECT_FALSE(box.poll(out));
	EXPECT_EQ(box.peek(), std::vector<int>({3}));
}

TEST(Mailbox, ValuesCrossThreadsWhole)
{
	// Each posted value is a pair that must never be seen half-written.
	Mailbox<std::pair<int, std::string>> box;
	std::atomic<bool> done{false};
	std::thread writer([&] {
		for (int i = 1; i <= 2000; ++i)
			box.post({i, std::to_string(i)});
		done = true;
	});
	int last = 0;
	std::pair<int, std::string> v;
	for (;;)
	{
		const bool finished = done;
		if (box.poll(v))
		{
			EXPECT_EQ(v.second, std::to_string(v.first));
			EXPECT_GT(v.first, last);
			last = v.first;
		}
		else if (finished)
		{
			break;
		}
	}
	writer.join();
	EXPECT_EQ(last, 2000);
}

TEST(Rendezvous, PauseParksRenderThreadAndAudioUntilResume)
{
	Rendezvous r;
	std::atomic<bool> stop{false};
	std::atomic<int> frames{0};
	std::atomic<int> audioSteps{0};
	std::thread render([&] {
		while (!stop)
		{
			if (r.pauseRequestedNow())
				r.parkRenderThread();
			++frames;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	});
	std::thread audio([&] {
		while (!stop)
		{
			r.waitIfAudioPaused();
			++audioSteps;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	});

	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	r.pauseThreads(); // returns only once the render thread has parked
	r.pauseThreads(); // a second pause while paused does nothing (and must not hang)
	std::this_thread::sleep_for(std::chrono::milliseconds(10));
	const int framesPaused = frames;
	const int audioPaused = audioSteps;
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(frames, framesPaused);
	EXPECT_LE(audioSteps, audioPaused + 1);

	r.resumeThreads();
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_GT(frames, framesPaused);
	EXPECT_GT(audioSteps, audioPaused + 1);

	stop = true;
	render.join();
	audio.join();
}

TEST(Rendezvous, ResumeWithoutPauseDoesNothing)
{
	Rendezvous r;
	r.resumeThreads();
	EXPECT_FALSE(r.pauseRequestedNow());
	r.waitIfAudioPaused(); // must not block
}

} // namespace
