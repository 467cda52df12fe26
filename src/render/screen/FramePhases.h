#pragma once
// Where the render thread spends its frames, for the benchmarks: script (between two frames),
// prepare, walk, draw (the GL draw calls of the sprite runs) and present. Off unless the
// environment variable ZEPH_FRAME_PHASES is set; then the sums go to stdout as one line, per
// frame, when Graphics ends. Time stamps are the CPU's cycle counter where there is one, so that
// the per-element prepare step can be timed without a clock call's cost.
#include <cstdint>

class FramePhases
{
public:
	enum Phase
	{
		Script,
		Prepare,
		Walk,
		Draw,
		Present,
		PhaseCount
	};

	// Null while off: callers test it first, so nothing is paid then.
	static FramePhases *active() { return running; }
	// Reads the environment; starts timing in the script phase when asked to.
	static void startFromEnvironment();
	// Prints the sums and stops.
	static void stop();

	static uint64_t stamp();
	// Charges the time since the last switch to the phase running until now, then runs `next`.
	void switchTo(Phase next);
	// Marks the end of a frame. Sums run from the end of the first frame to the end of the
	// last: the game's set-up before and its exit after are not frames.
	void countFrame();

	// Switches to `phase` for the lifetime of the scope, then back.
	struct Scope
	{
		FramePhases *phases;
		Phase previous;
		explicit Scope(Phase phase);
		~Scope();
	};

private:
	static inline FramePhases *running = nullptr;
	uint64_t ticks[PhaseCount] = {};
	uint64_t closed[PhaseCount] = {};
	bool counting = false;
	Phase current = Script;
	uint64_t last = 0;
	uint64_t frames = 0;
	uint64_t startTicks = 0;
	int64_t startNs = 0;
};
