/*
 * Forwards each SDL stream operation to the inner stream held as the record's payload; with a null
 * payload, as after a close, there is nothing to forward to and the call fails.
 */
#include "filesystem/ForwardRWops.h"

#include "filesystem/GameStream.h"

namespace
{
SDL_RWops *innerOf(SDL_RWops *ops) { return GameStream::payload<SDL_RWops>(ops); }

Sint64 size(SDL_RWops *ops)
{
	SDL_RWops *in = innerOf(ops);
	return in ? SDL_RWsize(in) : SDL_SetError("Stream has no file");
}

Sint64 seek(SDL_RWops *ops, Sint64 offset, int whence)
{
	SDL_RWops *in = innerOf(ops);
	return in ? SDL_RWseek(in, offset, whence) : SDL_SetError("Stream has no file");
}

size_t read(SDL_RWops *ops, void *buffer, size_t size, size_t count)
{
	SDL_RWops *in = innerOf(ops);
	size_t wanted;
	if (size == 0 || __builtin_mul_overflow(size, count, &wanted))
		return 0;
	// Read as bytes, so that the bytes of a partial last item are known and only the rest cleared.
	const size_t got = in ? SDL_RWread(in, buffer, 1, wanted) : 0;
	// Asking for 3 items of 4 bytes and getting 10 bytes clears the last 2 and reports 10 / 4 = 2
	// items; without an inner stream the whole buffer is cleared.
	GameStream::clearUnread(buffer, wanted, got);
	return got / size;
}

size_t write(SDL_RWops *ops, const void *buffer, size_t size, size_t count)
{
	SDL_RWops *in = innerOf(ops);
	return in ? SDL_RWwrite(in, buffer, size, count) : 0;
}

int close(SDL_RWops *ops)
{
	SDL_RWops *in = innerOf(ops);
	if (!in)
		return SDL_SetError("Stream has no file");
	// The inner stream's result is taken first, because finishClose drops the payload and may free
	// the record.
	return GameStream::finishClose(ops, SDL_RWclose(in));
}
} // namespace

void ForwardRWops::fill(SDL_RWops &ops, SDL_RWops *inner, bool freeOnClose)
{
	GameStream::fill(ops, {size, seek, read, write, close}, inner, freeOnClose);
}
