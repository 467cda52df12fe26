#include "core/base/RWopsInputStream.h"

#include "core/base/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

SDLRWBuf::SDLRWBuf(SDL_RWops *ops) : ops(ops)
{
	char *end = buffer + BufferSize;
	setg(end, end, end);
}

SDLRWBuf::~SDLRWBuf()
{
	if (ops)
		SDL_RWclose(ops);
}

SDLRWBuf::int_type SDLRWBuf::underflow()
{
	if (gptr() < egptr())
		return traits_type::to_int_type(*gptr());
	if (!ops)
		return traits_type::eof();

	// Keep up to PutBack bytes of the previous fill in front of the new data.
	char *start = buffer;
	const size_t kept = std::min<size_t>(PutBack, size_t(gptr() - eback()));
	if (kept > 0)
	{
		memmove(buffer, gptr() - kept, kept);
		start = buffer + kept;
	}
	const size_t n = SDL_RWread(ops, start, 1, BufferSize - kept);
	if (n == 0)
		return traits_type::eof();
	setg(buffer, start, start + n);
	return traits_type::to_int_type(*gptr());
}

RWopsInputStream::RWopsInputStream(const char *path) : std::istream(nullptr), buf(openRegularFileRW(path))
{
	rdbuf(&buf);
	if (!buf.isOpen())
		setstate(std::ios::failbit);
}
