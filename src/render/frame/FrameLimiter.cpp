#include "render/frame/FrameLimiter.h"

#include <SDL.h>

FrameClock FrameClock::system()
{
	FrameClock c;
	c.counter = [] { return uint64_t(SDL_GetPerformanceCounter()); };
	c.frequency = SDL_GetPerformanceFrequency();
	c.sleepMs = [](uint32_t ms) { SDL_Delay(ms); };
	return c;
}

FrameLimiter::FrameLimiter(int rate, FrameClock clk) : clock(std::move(clk))
{
	lastTime = clock.counter();
	// A counter slower than a millisecond would make every sleep a division by zero.
	ticksPerMs = clock.frequency / 1000 ? clock.frequency / 1000 : 1;
	setRate(rate);
	previousTime = lastTime;
}

void FrameLimiter::setRate(int rate)
{
	if (rate > 0)
		frameTicks = int64_t(clock.frequency / uint64_t(rate));
}

void FrameLimiter::delay()
{
	if (disabled)
		return;

	int64_t wait = frameTicks + int64_t(lastTime) - lagTicks - int64_t(clock.counter());
	// A negative wait means we are late: no sleep, never a huge unsigned one.
	if (wait > 0)
	{
		uint64_t ms = uint64_t(wait) / ticksPerMs;
		if (ms)
			clock.sleepMs(uint32_t(ms > UINT32_MAX ? UINT32_MAX : ms));
	}

	uint64_t now = clock.counter();
	lastTime = now;
	lagTicks += int64_t(now - previousTime) - frameTicks;
	previousTime = now;

	if (resetPending)
	{
		lagTicks = 0;
		resetPending = false;
	}
}

bool FrameLimiter::shouldSkipFrame(bool frameSkipConfigured)
{
	if (disabled || lagTicks <= frameTicks)
	{
		skippedInARow = 0;
		return false;
	}
	if (!frameSkipConfigured)
	{
		resetPending = true;
		return false;
	}
	if (skippedInARow >= MaxSkippedFrames)
	{
		// Too slow to ever catch up: draw this one and stop chasing the old debt.
		skippedInARow = 0;
		resetPending = true;
		return false;
	}
	++skippedInARow;
	return true;
}
