#include "core/base/Rendezvous.h"

void RendezvousStatus::set()
{
	std::lock_guard<std::mutex> lock(mutex);
	flag.store(true, std::memory_order_release);
}

void RendezvousStatus::clearAndWakeOne()
{
	std::lock_guard<std::mutex> lock(mutex);
	flag.store(false, std::memory_order_release);
	cond.notify_one();
}

void RendezvousStatus::clearAndWakeAll()
{
	std::lock_guard<std::mutex> lock(mutex);
	flag.store(false, std::memory_order_release);
	cond.notify_all();
}

void RendezvousStatus::waitWhileSet()
{
	std::unique_lock<std::mutex> lock(mutex);
	cond.wait(lock, [this] { return !flag.load(std::memory_order_acquire); });
}

void Rendezvous::pauseThreads()
{
	if (pauseRequested.isSet())
		return;
	renderNotParked.set();
	pauseRequested.set();
	renderNotParked.waitWhileSet();
	audioPaused.set();
}

void Rendezvous::resumeThreads()
{
	if (!pauseRequested.isSet())
		return;
	pauseRequested.clearAndWakeOne();
	audioPaused.clearAndWakeAll();
}

void Rendezvous::parkRenderThread()
{
	renderNotParked.clearAndWakeOne();
	pauseRequested.waitWhileSet();
}

void Rendezvous::waitIfAudioPaused()
{
	if (audioPaused.isSet())
		audioPaused.waitWhileSet();
}
