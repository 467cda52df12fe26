#pragma once
// The directory tree of a mounted archive, made up from its entries' paths, and the checks every
// archive reader applies to the names it finds. Archive contents are outside input: a name that
// would climb out of the archive or a table that lies about sizes refuses the whole archive.
#include <physfs.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ArchiveIndex
{
public:
	ArchiveIndex();

	// A stored name as a search path: '/' separators, no empty, "." or ".." parts, no leading or
	// trailing '/'. Empty results, names that climb out of the archive, names with a NUL byte and
	// names longer than `maxLength` give nothing.
	static std::optional<std::string> normalise(std::string name, size_t maxLength);

	// Enters every directory on the way to `path` and lists each child once in its parent;
	// `isDirectory` also enters `path` itself as a directory.
	void add(const std::string &path, bool isDirectory = false);

	bool isDirectory(const std::string &path) const { return directories.count(path) != 0; }

	// PhysFS's enumerate: the children of a directory in the order they were indexed.
	PHYSFS_EnumerateCallbackResult enumerate(const char *dir, PHYSFS_EnumerateCallback cb, const char *origdir,
	                                         void *data) const;

private:
	struct Directory
	{
		std::vector<std::string> children;
		std::set<std::string> listed;
	};
	// "" is the root, always present, so a scan from the root always ends.
	std::map<std::string, Directory> directories;
};

// Why the last archive refused on this thread did so; the file system puts it into its one log
// line about the failed mount. Never holds a password.
void setArchiveRefusal(std::string reason);
std::string takeArchiveRefusal();
