#pragma once
// Keeps the frame rate with the performance counter and millisecond sleeps. Lateness is carried
// over in `lag`, so a late frame shortens the next waits instead of being lost. The clock is
// injected so the pacing can be tested without waiting.
#include <cstdint>
#include <functional>

struct FrameClock
{
	std::function<uint64_t()> counter;
	uint64_t frequency = 0;
	std::function<void(uint32_t ms)> sleepMs;

	// SDL's performance counter and SDL_Delay.
	static FrameClock system();
};

class FrameLimiter
{
public:
	// A game that cannot keep up skips at most this many frames in a row; then one frame is
	// drawn and the debt forgotten, so the picture never freezes for good.
	static constexpr int MaxSkippedFrames = 10;

	explicit FrameLimiter(int rate, FrameClock clock = FrameClock::system());

	// Waits out the rest of the frame (nothing when disabled) and books the lateness.
	void delay();

	// Frame skipping, decided once per frame before anything is drawn: true when the frame
	// should not be drawn. Only when enabled, more than a whole frame behind and skipping is
	// configured; when skipping is off, being behind only drops the debt at the next wait.
	bool shouldSkipFrame(bool frameSkipConfigured);

	void setRate(int rate);
	void requestReset() { resetPending = true; }

	bool disabled = false;

	int64_t lag() const { return lagTicks; }
	int64_t ticksPerFrame() const { return frameTicks; }
	bool resetIsPending() const { return resetPending; }

private:
	FrameClock clock;
	uint64_t lastTime;
	int64_t frameTicks = 0;
	uint64_t ticksPerMs;
	uint64_t previousTime;
	int64_t lagTicks = 0;
	bool resetPending = false;
	int skippedInARow = 0;
};
