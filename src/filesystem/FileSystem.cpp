#include "filesystem/FileSystem.h"

#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "core/base/RegularFile.h"
#include "filesystem/ForwardRWops.h"
#include "filesystem/PhysFSRWops.h"
#include "filesystem/RWopsIo.h"
#include "filesystem/archive/EncryptedArchive.h"
#include "filesystem/archive/KvpArchive.h"

#include <physfs.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct FileSystemPrivate
{
	// Lower-case full path of every file -> the path as the search path lists it.
	std::map<std::string, std::string> pathMap;
	// Lower-case directory path ("" is the root) -> the lower-case names of its files, sorted.
	std::map<std::string, std::vector<std::string>> dirMap;
	bool cacheBuilt = false;
	bool nativeMode = false;
	// PhysFS is ours to shut down only once it started.
	bool physfsUp = false;
};

namespace
{
const char *physfsError() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

// Game paths are folded byte by byte in ASCII only, so that UTF-8 names stay intact and the
// result never depends on the locale.
char asciiLower(char c)
{
	const unsigned char u = static_cast<unsigned char>(c);
	return (u >= 'A' && u <= 'Z') ? static_cast<char>(u + ('a' - 'A')) : c;
}

std::string foldCase(std::string text)
{
	for (char &c : text)
		c = asciiLower(c);
	return text;
}

// Games written on Windows separate folders with '\' as often as with '/'.
std::string gamePath(const char *path)
{
	std::string out(path);
	std::replace(out.begin(), out.end(), '\\', '/');
	return out;
}

// The text after the last '.' of the last path component, or null; a dot at the very start of
// the string does not begin an extension.
const char *extensionOf(const char *name)
{
	for (const char *c = name + strlen(name); c > name; --c)
	{
		if (*c == '/')
			return nullptr;
		if (*c == '.')
			return c + 1;
	}
	return nullptr;
}

// The game's own archive readers. PhysFS offers a mounted file first to the reader registered for
// its extension, then to every reader in registration order. The readers of the encrypted game
// archives and of KVP archives are registered here, before anything is mounted.
const std::vector<const PHYSFS_Archiver *> &gameArchivers()
{
	static const std::vector<const PHYSFS_Archiver *> archivers = {
	    &EncryptedArchive::archiver(0), &EncryptedArchive::archiver(1), &EncryptedArchive::archiver(2),
	    &KvpArchive::archiver()};
	return archivers;
}

// Names PhysFS lists in a directory over all sources, each once, in listing order (earlier sources
// first). PhysFS lists native folders in readdir order; callers sort where order matters.
std::vector<std::string> listNames(const std::string &dir)
{
	struct Listing
	{
		std::vector<std::string> names;
		std::set<std::string> seen;
	} listing;
	auto collect = [](void *data, const char *, const char *name) -> PHYSFS_EnumerateCallbackResult {
		auto *l = static_cast<Listing *>(data);
		try
		{
			if (l->seen.insert(name).second)
				l->names.emplace_back(name);
			return PHYSFS_ENUM_OK;
		}
		catch (...)
		{
			// Nothing may unwind through PhysFS.
			return PHYSFS_ENUM_ERROR;
		}
	};
	PHYSFS_enumerate(dir.c_str(), collect, &listing);
	return std::move(listing.names);
}

// Where a path of the search path lies on disk, when its first source is a folder.
std::string nativePath(const std::string &full)
{
	const char *source = PHYSFS_getRealDir(full.c_str());
	std::error_code ec;
	if (!source || !fs::is_directory(source, ec))
		return {};
	return std::string(source) + "/" + full;
}

// What a path of the search path is, after links; Missing when it is not there. Other is a named
// pipe or a device: PhysFS would open such a file of a folder source with a plain
// open(), which for a pipe waits for ever, so it is refused before PhysFS is asked to open it.
// Entries of archives are always regular.
FileKind searchPathKindOf(const std::string &path)
{
	PHYSFS_Stat st;
	if (!PHYSFS_stat(path.c_str(), &st))
		return FileKind::Missing;
	switch (st.filetype)
	{
	case PHYSFS_FILETYPE_REGULAR: return FileKind::Regular;
	case PHYSFS_FILETYPE_DIRECTORY: return FileKind::Directory;
	case PHYSFS_FILETYPE_SYMLINK: {
		const std::string native = nativePath(path);
		return native.empty() ? FileKind::Regular : fileKindOf(native.c_str());
	}
	default: return FileKind::Other;
	}
}

// Opens a file of the search path for reading; a special file is refused with null and the
// message in `refusal`, and so is a folder.
PHYSFS_File *openSearchPathFile(const std::string &path, std::string &refusal)
{
	// A folder would open on this system and then fail every read, as if it were an empty file.
	const FileKind kind = searchPathKindOf(path);
	if (kind == FileKind::Other || kind == FileKind::Directory)
	{
		refusal = "Not a regular file: " + path;
		return nullptr;
	}
	return PHYSFS_openRead(path.c_str());
}

// The recursive scan behind the path cache.
class PathScan
{
public:
	explicit PathScan(FileSystemPrivate &p) : p(p)
	{
		char **list = PHYSFS_getSearchPath();
		for (char **s = list; s && *s; ++s)
		{
			sources.emplace_back(*s);
			// A symbolic link back to a mounted folder must not be scanned again and again.
			std::error_code ec;
			if (fs::is_directory(*s, ec))
				scanning.push_back(fs::canonical(*s, ec));
		}
		PHYSFS_freeList(list);
	}

	// `linkTarget` is where `dir` lies on disk when it is a symbolic link.
	void scan(const std::string &dir, const std::string &dirKey, const fs::path &linkTarget = {})
	{
		for (const std::string &name : namesIn(dir, linkTarget))
		{
			const std::string full = dir.empty() ? name : dir + "/" + name;
			if (full.size() > FileSystem::MaxPathLength)
			{
				LogLine() << marked("[Filesystem] Path too long, skipped: " + full.substr(0, 64) + "...");
				continue;
			}
			const std::string key = foldCase(full);
			const Kind kind = kindOf(full);
			switch (kind)
			{
			case Kind::Directory:
			case Kind::LinkedDirectory: {
				p.dirMap[key];
				const fs::path real = nativeDir(full);
				if (!real.empty())
				{
					if (std::find(scanning.begin(), scanning.end(), real) != scanning.end())
						continue; // a link to a folder being scanned: a loop
					scanning.push_back(real);
				}
				scan(full, key, kind == Kind::LinkedDirectory ? real : fs::path());
				if (!real.empty())
					scanning.pop_back();
				break;
			}
			case Kind::File:
				p.dirMap[dirKey].push_back(foldCase(name));
				enterFile(key, full);
				break;
			case Kind::Unreadable: break;
			}
		}
	}

private:
	enum class Kind
	{
		File,
		Directory,
		LinkedDirectory,
		Unreadable
	};

	FileSystemPrivate &p;
	std::vector<std::string> sources;
	std::vector<fs::path> scanning;

	Kind kindOf(const std::string &full)
	{
		PHYSFS_Stat st;
		if (!PHYSFS_stat(full.c_str(), &st))
			return Kind::Unreadable;
		if (st.filetype == PHYSFS_FILETYPE_DIRECTORY)
			return Kind::Directory;
		if (st.filetype != PHYSFS_FILETYPE_SYMLINK)
			return Kind::File;

		// PhysFS reports a link itself; a link in a game folder counts as what it points to.
		const std::string native = nativePath(full);
		if (native.empty())
			return Kind::File;
		std::error_code ec;
		const fs::file_status target = fs::status(native, ec);
		if (ec || !fs::exists(target))
			return Kind::Unreadable; // a dangling link
		return fs::is_directory(target) ? Kind::LinkedDirectory : Kind::File;
	}

	// PhysFS lists no folder behind a symbolic link (it only lists what it stats as a folder), so
	// the link's own folder is listed from the disk; other sources may hold the same folder.
	static std::vector<std::string> namesIn(const std::string &dir, const fs::path &linkTarget)
	{
		std::vector<std::string> names = listNames(dir);
		if (linkTarget.empty())
			return names;
		std::error_code ec;
		std::vector<std::string> linked;
		for (fs::directory_iterator d(linkTarget, ec), end; !ec && d != end; d.increment(ec))
			linked.push_back(d->path().filename().string());
		std::sort(linked.begin(), linked.end());
		std::set<std::string> listed(names.begin(), names.end());
		for (std::string &name : linked)
			if (listed.insert(name).second)
				names.push_back(std::move(name));
		return names;
	}

	static fs::path nativeDir(const std::string &full)
	{
		const std::string native = nativePath(full);
		std::error_code ec;
		return native.empty() ? fs::path() : fs::canonical(native, ec);
	}

	// Mount order decides between files whose paths differ only in case: the earlier source wins,
	// and within one source the byte-wise smaller name, so the choice never depends on readdir.
	void enterFile(const std::string &key, const std::string &full)
	{
		auto [it, added] = p.pathMap.emplace(key, full);
		if (added || it->second == full)
			return;
		const size_t rankNew = sourceRank(full), rankOld = sourceRank(it->second);
		if (rankNew < rankOld || (rankNew == rankOld && full < it->second))
			it->second = full;
	}

	size_t sourceRank(const std::string &full) const
	{
		const char *source = PHYSFS_getRealDir(full.c_str());
		if (!source)
			return sources.size();
		return std::find(sources.begin(), sources.end(), source) - sources.begin();
	}
};

// Native mode on a case-sensitive disk: each component of a path that does not exist as written
// is matched case-insensitively in its folder (the first match in byte order).
std::string nativeCase(const std::string &path)
{
	std::error_code ec;
	if (path.empty() || fs::exists(path, ec))
		return path;

	fs::path resolved = path[0] == '/' ? fs::path("/") : fs::path();
	for (const fs::path &part : fs::path(path).relative_path())
	{
		if (part.empty())
			continue;
		fs::path next = resolved / part;
		if (!fs::exists(next, ec) && part != "." && part != "..")
		{
			const std::string want = foldCase(part.string());
			std::string match;
			for (fs::directory_iterator d(resolved.empty() ? fs::path(".") : resolved, ec), end; !ec && d != end;
			     d.increment(ec))
			{
				const std::string name = d->path().filename().string();
				if (foldCase(name) == want && (match.empty() || name < match))
					match = name;
			}
			if (match.empty())
				return path;
			next = resolved / match;
		}
		resolved = next;
	}
	return resolved.string();
}

// A plain file of the working directory. Folders count as missing (fopen would open them on
// Linux); anything else that is not a regular file is refused with null and the message in
// `refusal`.
SDL_RWops *openNativeFile(const std::string &path, std::string &refusal)
{
	const std::string real = nativeCase(path);
	switch (fileKindOf(real.c_str()))
	{
	case FileKind::Directory: return nullptr;
	case FileKind::Other: refusal = "Not a regular file: " + path; return nullptr;
	default: return openRegularFileRW(real.c_str());
	}
}

// A stream that cannot say why it fails leaves the reason in the log.
void logRefusal(const std::string &refusal)
{
	if (!refusal.empty())
		LogLine() << marked("[Filesystem] " + refusal);
}

// The extensions native mode tries, in order, for a media path given without one.
const char *const nativeExtensions[] = {"png", "webp", "jpg", "bmp", "ogg", "mp3", "wav", "webm", "mkv"};
} // namespace

FileSystem::FileSystem() : p(new FileSystemPrivate) {}

FileSystem::~FileSystem()
{
	if (!p->nativeMode && p->physfsUp && !PHYSFS_deinit())
		LogLine() << marked("PhyFS failed to deinit.");
	delete p;
}

void FileSystem::init(const char *argv0, bool allowSymlinks, bool nativeMode)
{
	p->nativeMode = nativeMode;
	if (nativeMode)
	{
		LogLine() << "[Filesystem] Filesystem has been closed, now use native file loader.";
		return;
	}

	if (!PHYSFS_init(argv0))
		throw Exception(Exception::PHYSFSError, "%s: %s", "Error initializing PhysFS", physfsError());
	p->physfsUp = true;

	// Every reader is registered before any result is looked at.
	bool registered = true;
	for (const PHYSFS_Archiver *archiver : gameArchivers())
		registered = PHYSFS_registerArchiver(archiver) && registered;
	if (!registered)
		throw Exception(Exception::PHYSFSError, "%s: %s", "Error when registering ZEPH unpacker", physfsError());

	if (allowSymlinks)
		PHYSFS_permitSymbolicLinks(1);
}

void FileSystem::addPath(const char *path)
{
	if (p->nativeMode)
		return;
	// Sources are named like game paths (ini files and scripts written on Windows).
	const std::string source = gamePath(path);
	// PhysFS opens an archive with a plain open(), which for a named pipe waits for ever.
	if (fileKindOf(source.c_str()) == FileKind::Other)
	{
		LogLine() << marked("Failed to mount " + source + ": not a regular file");
		return;
	}
	takeArchiveRefusal();
	if (PHYSFS_mount(source.c_str(), nullptr, 1))
		return;

	// PhysFS could not open it by name; SDL may still open it as a file.
	PHYSFS_Io *io;
	try
	{
		io = RWopsIo::create(source.c_str());
	}
	catch (const Exception &e)
	{
		LogLine() << marked(e.message());
		return;
	}
	if (!PHYSFS_mountIo(io, source.c_str(), nullptr, 1))
	{
		// PhysFS keeps no stream it could not mount. A reader that refused a damaged archive says
		// why; the one line names both.
		const std::string error = physfsError();
		const std::string why = takeArchiveRefusal();
		LogLine() << marked("Failed to mount " + source + ": " + error + (why.empty() ? "" : " (" + why + ")"));
		io->destroy(io);
	}
}

void FileSystem::removePath(const char *path, bool reloadCache)
{
	if (p->nativeMode)
		return;
	if (!PHYSFS_unmount(gamePath(path).c_str()))
		throw Exception(Exception::PHYSFSError, "Failed to unmount %s (%s)", path, physfsError());
	if (reloadCache)
		reloadPathCache();
}

void FileSystem::createPathCache()
{
	if (p->nativeMode)
		return;
	p->dirMap[""];
	PathScan(*p).scan("", "");

	// Lookups offer candidates in list order, which must not depend on readdir order; a name
	// listed by several sources is one file to the search path, offered once.
	for (auto &[dir, names] : p->dirMap)
	{
		std::sort(names.begin(), names.end());
		names.erase(std::unique(names.begin(), names.end()), names.end());
	}
	p->cacheBuilt = true;
}

void FileSystem::reloadPathCache()
{
	if (p->nativeMode || !p->cacheBuilt)
		return;
	p->pathMap.clear();
	p->dirMap.clear();
	createPathCache();
}

void FileSystem::scanFonts(FontRegistry &registry)
{
	if (p->nativeMode)
		return;
	// The cache already merges every top-level folder named 'fonts' in any case, from every
	// source, and follows symbolic links; its paths are the ones the search path lists.
	const auto listed = p->dirMap.find("fonts");
	if (listed == p->dirMap.end())
		return;
	for (const std::string &entry : listed->second)
	{
		const char *ext = extensionOf(entry.c_str());
		if (!ext || (strcmp(ext, "ttf") != 0 && strcmp(ext, "otf") != 0))
			continue;
		const auto real = p->pathMap.find("fonts/" + entry);
		if (real == p->pathMap.end())
			continue;
		const std::string &path = real->second;
		std::string refusal;
		PHYSFS_File *file = openSearchPathFile(path, refusal);
		if (!file)
		{
			// One unreadable font does not hide the others.
			LogLine() << marked("[Filesystem] Failed to open font " + path + ": " +
			                    (refusal.empty() ? physfsError() : refusal.c_str()));
			continue;
		}
		SDL_RWops ops;
		PhysFSRWops::fill(ops, file, false);
		registry.registerFont(ops, path.c_str());
		SDL_RWclose(&ops);
	}
}

void FileSystem::openWithHandler(OpenHandler &handler, const char *path)
{
	const std::string want = gamePath(path);
	if (p->nativeMode)
	{
		std::string refusal;
		SDL_RWops *file = openNativeFile(want, refusal);
		const char *ext = extensionOf(want.c_str());
		for (size_t i = 0; !file && refusal.empty() && i < std::size(nativeExtensions); ++i)
		{
			file = openNativeFile(want + "." + nativeExtensions[i], refusal);
			ext = nativeExtensions[i];
		}
		if (!refusal.empty())
			throw Exception(Exception::IOError, "%s", refusal.c_str());
		if (!file)
			throw Exception(Exception::IOError, "Failed to load file: %s", path);
		// A record of our own: the handler closes it or copies it, and nothing is left to free.
		SDL_RWops ops;
		ForwardRWops::fill(ops, file, false);
		handler.acceptFile(ops, ext);
		return;
	}

	// A longer path would have to be cut, and a cut path may name another file.
	if (want.size() > MaxPathLength)
		throw Exception(Exception::FileNotFound, "%s", path);

	const std::string key = foldCase(want);
	const size_t slash = key.rfind('/');
	const bool atRoot = slash == std::string::npos || slash == 0;
	const std::string dir = atRoot ? std::string() : key.substr(0, slash);
	const std::string name = atRoot ? key : key.substr(slash + 1);

	bool offered = false;
	const auto listed = p->dirMap.find(dir);
	if (listed != p->dirMap.end())
	{
		// The list is sorted, so every name that begins with the wanted one lies in one run.
		const std::vector<std::string> &names = listed->second;
		SDL_RWops ops; // reused for every candidate
		for (auto it = std::lower_bound(names.begin(), names.end(), name);
		     it != names.end() && it->compare(0, name.size(), name) == 0; ++it)
		{
			const std::string &entry = *it;
			// 'title' matches 'title', 'title.png' and 'title.old.png', never 'title2.png'.
			if (entry.size() > name.size() && entry[name.size()] != '.')
				continue;
			const auto real = p->pathMap.find(dir.empty() ? entry : dir + "/" + entry);
			if (real == p->pathMap.end())
				continue;
			std::string refusal;
			PHYSFS_File *file = openSearchPathFile(real->second, refusal);
			if (!refusal.empty())
				throw Exception(Exception::IOError, "%s", refusal.c_str());
			if (!file)
				throw Exception(Exception::PHYSFSError, "PhysFS: %s", physfsError());
			PhysFSRWops::fill(ops, file, false);
			offered = true;
			if (handler.acceptFile(ops, extensionOf(entry.c_str())))
				break;
		}
	}
	if (!offered)
		throw Exception(Exception::FileNotFound, "%s", path);
}

void FileSystem::openStream(SDL_RWops &ops, const char *path, bool freeOnClose)
{
	const std::string want = gamePath(path);
	std::string refusal;
	if (p->nativeMode)
	{
		ForwardRWops::fill(ops, openNativeFile(want, refusal), freeOnClose);
		logRefusal(refusal);
		return;
	}
	PHYSFS_File *file = openSearchPathFile(want, refusal);
	if (!file && refusal.empty())
	{
		const auto real = p->pathMap.find(foldCase(want));
		if (real != p->pathMap.end())
			file = openSearchPathFile(real->second, refusal);
	}
	PhysFSRWops::fill(ops, file, freeOnClose);
	logRefusal(refusal);
}

bool FileSystem::isSpecialFile(const char *path)
{
	const std::string want = gamePath(path);
	const auto refused = [](FileKind kind) { return kind == FileKind::Other || kind == FileKind::Directory; };
	if (p->nativeMode)
		return refused(fileKindOf(nativeCase(want).c_str()));
	if (refused(searchPathKindOf(want)))
		return true;
	const auto real = p->pathMap.find(foldCase(want));
	return real != p->pathMap.end() && refused(searchPathKindOf(real->second));
}

bool FileSystem::exists(const char *path)
{
	const std::string want = gamePath(path);
	if (p->nativeMode)
	{
		// A special file is there, as it is in a folder of the search path; its readers refuse it.
		std::string refusal;
		SDL_RWops *file = openNativeFile(want, refusal);
		if (file)
			SDL_RWclose(file);
		return file != nullptr || !refusal.empty();
	}
	if (PHYSFS_exists(want.c_str()))
		return true;
	const std::string key = foldCase(want);
	return p->pathMap.count(key) || p->dirMap.count(key);
}
