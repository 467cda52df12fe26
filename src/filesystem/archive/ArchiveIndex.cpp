/*
 * Builds a directory tree out of flat entry paths and answers PhysFS's listing calls from it.
 * Names are meant to pass through normalise before add, which splits them at '/' and trusts their
 * form. Apart from the tree, a per-thread string carries the reason for a refusal to whoever
 * reports it.
 */
#include "filesystem/archive/ArchiveIndex.h"

#include <utility>

namespace
{
thread_local std::string lastRefusal;
}

void setArchiveRefusal(std::string reason) { lastRefusal = std::move(reason); }

// Taking the reason empties it, so it cannot be reported again for a later failure.
std::string takeArchiveRefusal() { return std::exchange(lastRefusal, std::string()); }

ArchiveIndex::ArchiveIndex() { directories[""]; }

std::optional<std::string> ArchiveIndex::normalise(std::string name, size_t maxLength)
{
	// PhysFS sees names as C strings: a NUL would cut one short, into another name or into ""
	// (the root, which would then list itself without end).
	if (name.size() > maxLength || name.find('\0') != std::string::npos)
		return std::nullopt;
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= name.size())
	{
		size_t end = name.find('/', start);
		if (end == std::string::npos)
			end = name.size();
		std::string part = name.substr(start, end - start);
		// "a//b/../c" becomes "a/c", but "a/../../b" is refused, since its second ".." finds no
		// part left to remove.
		if (part == "..")
		{
			if (parts.empty())
				return std::nullopt; // out of the archive
			parts.pop_back();
		}
		else if (!part.empty() && part != ".")
			parts.push_back(std::move(part));
		start = end + 1;
	}
	if (parts.empty())
		return std::nullopt;
	std::string out = parts[0];
	for (size_t i = 1; i < parts.size(); ++i)
		out += "/" + parts[i];
	return out;
}

void ArchiveIndex::add(const std::string &path, bool isDirectory)
{
	if (isDirectory)
		directories[path];
	std::string parent;
	size_t start = 0;
	for (;;)
	{
		const size_t slash = path.find('/', start);
		const std::string child = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
		Directory &dir = directories[parent];
		// For "a/b/c" this lists "a" in the root, "b" in "a" and "c" in "a/b"; adding "a/b/d"
		// afterwards lists only "d".
		if (dir.listed.insert(child).second)
			dir.children.push_back(child);
		if (slash == std::string::npos)
			return;
		parent = path.substr(0, slash);
		start = slash + 1;
	}
}

PHYSFS_EnumerateCallbackResult ArchiveIndex::enumerate(const char *dir, PHYSFS_EnumerateCallback cb,
                                                       const char *origdir, void *data) const
{
	const auto found = directories.find(dir);
	if (found == directories.end())
		return PHYSFS_ENUM_STOP;
	for (const std::string &child : found->second.children)
	{
		// The callback gets origdir, the caller's own spelling of the directory, and any answer
		// but OK ends the listing.
		const PHYSFS_EnumerateCallbackResult r = cb(data, origdir, child.c_str());
		if (r != PHYSFS_ENUM_OK)
			return r;
	}
	return PHYSFS_ENUM_OK;
}
