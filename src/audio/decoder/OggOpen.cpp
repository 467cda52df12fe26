// Opening Ogg Vorbis streams through libvorbisfile, with a look at the file's pages first.
//
// libvorbisfile finds the links of a seekable file by bisection; when the headers of a later link
// fail to parse it returns the error but keeps the serial-number list (and header state) of that
// link allocated, once per open. A game that plays such a file again and again would lose memory
// on every try. Each page of the file is therefore read first: a file whose pages all belong to
// the streams it begins with never reaches that search for links; any other file opens only when
// its pages follow each other without a gap and each of its links opens by itself.
#include "audio/decoder/OggOpen.h"

#include "core/base/LittleEndian.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace
{
size_t oggRead(void *ptr, size_t size, size_t count, void *user)
{
	return SDL_RWread(static_cast<SDL_RWops *>(user), ptr, size, count);
}

int sdlWhence(int whence) { return whence == SEEK_CUR ? RW_SEEK_CUR : whence == SEEK_END ? RW_SEEK_END : RW_SEEK_SET; }

int oggSeek(void *user, ogg_int64_t offset, int whence)
{
	return SDL_RWseek(static_cast<SDL_RWops *>(user), offset, sdlWhence(whence)) < 0 ? -1 : 0;
}

long oggTell(void *user) { return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops *>(user))); }
} // namespace

const ov_callbacks rwopsOggCallbacks = {oggRead, oggSeek, nullptr, oggTell};

namespace
{
struct Page
{
	int64_t offset;
	int64_t length;
	uint32_t serial;
	bool bos;
};

constexpr size_t HeaderBytes = 27;

// Reads a stream front to back through a window that always holds a whole page from the point
// being looked at.
class PageScanner
{
public:
	explicit PageScanner(SDL_RWops *stream) : stream(stream) {}

	// Every page with a valid checksum that begins at any byte of the stream, pages lying inside
	// other pages included: libvorbisfile's backward searches may land on those.
	std::vector<Page> allPages()
	{
		std::vector<Page> pages;
		while (have(4))
		{
			const void *found = memmem(window.data() + at, window.size() - at, "OggS", 4);
			if (!found)
			{
				at = std::max(at, window.size() - 3);
				continue;
			}
			at = static_cast<size_t>(static_cast<const unsigned char *>(found) - window.data());
			Page page;
			if (pageHere(page))
				pages.push_back(page);
			++at;
		}
		return pages;
	}

private:
	// Whether `count` bytes from `at` are in the window, reading on as needed.
	bool have(size_t count)
	{
		while (window.size() < at + count && !ended)
		{
			window.erase(window.begin(), window.begin() + static_cast<ptrdiff_t>(at));
			base += static_cast<int64_t>(at);
			at = 0;
			const size_t old = window.size();
			window.resize(old + 65536);
			const size_t got = SDL_RWread(stream, window.data() + old, 1, 65536);
			window.resize(old + got);
			ended = got == 0;
		}
		return window.size() >= at + count;
	}

	bool pageHere(Page &page)
	{
		if (!have(HeaderBytes) || window[at + 4] != 0)
			return false;
		const size_t segments = window[at + 26];
		if (!have(HeaderBytes + segments))
			return false;
		unsigned char header[HeaderBytes + 255];
		std::memcpy(header, window.data() + at, HeaderBytes + segments);
		size_t body = 0;
		for (size_t i = 0; i < segments; ++i)
			body += header[HeaderBytes + i];
		const size_t headerLength = HeaderBytes + segments;
		if (!have(headerLength + body))
			return false;
		ogg_page og{header, static_cast<long>(headerLength), window.data() + at + headerLength,
		            static_cast<long>(body)};
		const uint32_t stored = getLE32(header + 22);
		ogg_page_checksum_set(&og);
		if (getLE32(header + 22) != stored)
			return false;
		page = {base + static_cast<int64_t>(at), static_cast<int64_t>(headerLength + body), getLE32(header + 14),
		        (header[5] & 0x02) != 0};
		return true;
	}

	SDL_RWops *stream;
	std::vector<unsigned char> window;
	int64_t base = 0; // the stream offset of window[0]
	size_t at = 0;
	bool ended = false;
};

// The pages one after the other from the first byte, as a forward reader meets them.
std::vector<Page> forwardChain(const std::vector<Page> &pages)
{
	std::vector<Page> chain;
	int64_t next = 0;
	for (const Page &page : pages)
	{
		if (page.offset < next)
			continue;
		chain.push_back(page);
		next = page.offset + page.length;
	}
	return chain;
}

// Whether every page belongs to one of the streams whose first pages open the run.
bool oneLink(std::vector<Page>::const_iterator begin, std::vector<Page>::const_iterator end,
             const std::vector<Page> &chain)
{
	std::set<uint32_t> streams;
	for (auto it = chain.begin(); it != chain.end() && it->bos; ++it)
		streams.insert(it->serial);
	return std::all_of(begin, end, [&](const Page &page) { return streams.count(page.serial) != 0; });
}

// A stretch of the stream that libvorbisfile sees as a whole file.
struct View
{
	SDL_RWops *stream;
	int64_t begin, end, pos;
};

size_t viewRead(void *ptr, size_t size, size_t count, void *user)
{
	View &view = *static_cast<View *>(user);
	if (size == 0 || view.pos >= view.end - view.begin)
		return 0;
	count = std::min<size_t>(count, static_cast<size_t>(view.end - view.begin - view.pos) / size);
	if (SDL_RWseek(view.stream, view.begin + view.pos, RW_SEEK_SET) < 0)
		return 0;
	const size_t got = SDL_RWread(view.stream, ptr, size, count);
	view.pos += static_cast<int64_t>(got * size);
	return got;
}

int viewSeek(void *user, ogg_int64_t offset, int whence)
{
	View &view = *static_cast<View *>(user);
	const int64_t from = whence == SEEK_CUR ? view.pos : whence == SEEK_END ? view.end - view.begin : 0;
	if (from + offset < 0)
		return -1;
	view.pos = from + offset;
	return 0;
}

long viewTell(void *user) { return static_cast<long>(static_cast<View *>(user)->pos); }

bool opensAlone(SDL_RWops *stream, int64_t begin, int64_t end)
{
	View view{stream, begin, end, 0};
	OggVorbis_File file;
	if (ov_open_callbacks(&view, &file, nullptr, 0, {viewRead, viewSeek, nullptr, viewTell}) != 0)
		return false;
	ov_clear(&file);
	return true;
}

// A file of several links (or with pages of streams it does not begin with): only when its pages
// tile it exactly, and every link holds only its own streams and opens by itself.
bool linksOpenAlone(SDL_RWops *stream, const std::vector<Page> &pages, const std::vector<Page> &chain)
{
	const Sint64 size = SDL_RWsize(stream);
	if (chain.size() != pages.size() || chain.front().offset != 0 || chain.back().offset + chain.back().length != size)
		return false;
	auto link = chain.begin();
	while (link != chain.end())
	{
		auto next = link + 1;
		while (next != chain.end() && !(next->bos && !(next - 1)->bos))
			++next;
		const std::vector<Page> linkPages(link, next);
		if (!oneLink(linkPages.begin(), linkPages.end(), linkPages) ||
		    !opensAlone(stream, link->offset, (next - 1)->offset + (next - 1)->length))
			return false;
		link = next;
	}
	return true;
}
} // namespace

int openOggVorbis(SDL_RWops *stream, OggVorbis_File *file)
{
	if (SDL_RWseek(stream, 0, RW_SEEK_SET) < 0)
		return OV_EREAD;
	const std::vector<Page> pages = PageScanner(stream).allPages();
	if (pages.empty())
		return OV_ENOTVORBIS;
	const std::vector<Page> chain = forwardChain(pages);
	if (!oneLink(pages.begin(), pages.end(), chain) && !linksOpenAlone(stream, pages, chain))
		return OV_EBADLINK;
	if (SDL_RWseek(stream, 0, RW_SEEK_SET) < 0)
		return OV_EREAD;
	return ov_open_callbacks(stream, file, nullptr, 0, rwopsOggCallbacks);
}
