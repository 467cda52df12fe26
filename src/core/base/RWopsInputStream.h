#pragma once
// An input stream over an SDL_RWops, so the ini reader can read files the same way the rest of
// the engine opens them.
#include <SDL_rwops.h>
#include <istream>
#include <streambuf>

// Fills a small buffer from the stream; the last bytes of the previous fill stay in front of it
// so that a few characters can be put back.
class SDLRWBuf : public std::streambuf
{
public:
	explicit SDLRWBuf(SDL_RWops *ops);
	~SDLRWBuf() override;
	SDLRWBuf(const SDLRWBuf &) = delete;
	SDLRWBuf &operator=(const SDLRWBuf &) = delete;

	bool isOpen() const { return ops != nullptr; }

protected:
	int_type underflow() override;

private:
	static constexpr size_t BufferSize = 248;
	static constexpr size_t PutBack = 8;

	SDL_RWops *ops;
	char buffer[BufferSize];
};

class RWopsInputStream : public std::istream
{
public:
	// Opens a regular file for reading; anything else (a missing file, a folder, a named pipe)
	// reads as an empty stream that is not good().
	explicit RWopsInputStream(const char *path);

	bool isOpen() const { return buf.isOpen(); }

private:
	SDLRWBuf buf;
};
