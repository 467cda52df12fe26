#include "render/screen/FramePhases.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace
{
int64_t nowNs()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
	    .count();
}
} // namespace

uint64_t FramePhases::stamp()
{
#if defined(__x86_64__) || defined(__i386__)
	return __rdtsc();
#else
	return uint64_t(nowNs());
#endif
}

void FramePhases::startFromEnvironment()
{
	if (running || !getenv("ZEPH_FRAME_PHASES"))
		return;
	running = new FramePhases;
	running->last = running->startTicks = stamp();
	running->startNs = nowNs();
}

void FramePhases::stop()
{
	FramePhases *p = running;
	if (!p)
		return;
	running = nullptr;
	p->switchTo(Script);
	// Cycle counts become milliseconds by the clock that ran beside them.
	const double ns = double(nowNs() - p->startNs), ticks = double(p->last - p->startTicks);
	const double msPerTick = ticks > 0 ? ns / ticks / 1e6 : 0;
	const double frames = p->frames ? double(p->frames) : 1;
	auto ms = [&](Phase phase) { return double(p->closed[phase]) * msPerTick / frames; };
	printf("phases ms/frame over %llu frames: script %.3f prepare %.3f walk %.3f draw %.3f present %.3f\n",
	       (unsigned long long)p->frames, ms(Script), ms(Prepare), ms(Walk), ms(Draw), ms(Present));
	fflush(stdout);
	delete p;
}

void FramePhases::countFrame()
{
	switchTo(current);
	if (!counting)
	{
		counting = true;
		for (uint64_t &t : ticks)
			t = 0;
		return;
	}
	++frames;
	for (int i = 0; i < PhaseCount; ++i)
		closed[i] = ticks[i];
}

void FramePhases::switchTo(Phase next)
{
	const uint64_t now = stamp();
	ticks[current] += now - last;
	last = now;
	current = next;
}

FramePhases::Scope::Scope(Phase phase) : phases(running), previous(phase)
{
	if (!phases)
		return;
	previous = phases->current;
	phases->switchTo(phase);
}

FramePhases::Scope::~Scope()
{
	if (phases && phases == running)
		phases->switchTo(previous);
}
