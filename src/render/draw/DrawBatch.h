#pragma once
// Draws of consecutive elements collected into one GL call. A batch that holds quads names itself
// `pending`; anything that draws otherwise flushes it first, so the scene order stays exact.
// Render thread only.
class DrawBatch
{
public:
	virtual ~DrawBatch()
	{
		if (pending == this)
			pending = nullptr;
	}

	// Sends what was collected.
	virtual void flush() = 0;

	static void flushPending()
	{
		if (DrawBatch *b = pending)
		{
			pending = nullptr;
			b->flush();
		}
	}

	static inline DrawBatch *pending = nullptr;
};
