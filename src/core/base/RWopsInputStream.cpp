#include "core/base/RWopsInputStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

SDL_RWops *openFile(const char *path, const char *mode)
{
	if (FILE *f = fopen(path, mode))
	{
		if (SDL_RWops *ops = SDL_RWFromFP(f, SDL_TRUE))
			return ops;
		fclose(f);
	}
	return SDL_RWFromFile(path, mode);
}

} // namespace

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

RWopsInputStream::RWopsInputStream(const char *path, const char *mode)
    : std::istream(nullptr), buf(openFile(path, mode))
{
	rdbuf(&buf);
	if (!buf.isOpen())
		setstate(std::ios::failbit);
}
