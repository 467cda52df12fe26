#pragma once
// The one door through which the runtime reads game files. In archive mode one PhysFS search path
// lies over the game's archive, the game folder and an optional resource pack; in native mode
// plain files are read from the working directory.
//
// Game paths come from games written on Windows: '\' counts as '/', and a path that does not exist
// with the case it is written in is found through the case-insensitive path cache.
#include <SDL_rwops.h>

struct FileSystemPrivate;

class FileSystem
{
public:
	// Offered each candidate file of a media lookup until it accepts one. It takes the stream
	// over either way: it closes it, or copies the record and closes it later. The record itself
	// is only valid during the call. `ext` is the candidate's extension, or null when it has none.
	struct OpenHandler
	{
		virtual bool acceptFile(SDL_RWops &ops, const char *ext) = 0;

	protected:
		// Handlers live on their caller's stack and are never deleted through this interface.
		~OpenHandler() = default;
	};

	// Receives the font files of the game's fonts folder. `ops` is open only during the call;
	// `path` is the folder and file name as the search path lists them, joined by '/'.
	struct FontRegistry
	{
		virtual void registerFont(SDL_RWops &ops, const char *path) = 0;

	protected:
		~FontRegistry() = default;
	};

	// Longest game path in bytes; longer paths are refused instead of being cut to another name.
	static constexpr size_t MaxPathLength = 511;

	FileSystem();
	~FileSystem();
	FileSystem(const FileSystem &) = delete;
	FileSystem &operator=(const FileSystem &) = delete;

	// Fixes the mode for the life of the process; in archive mode starts PhysFS and registers the
	// game's archive readers. Throws Exception (PHYSFSError) when PhysFS cannot start.
	void init(const char *argv0, bool allowSymlinks, bool nativeMode);

	// Appends a folder or archive to the search path. A source that cannot be mounted is logged,
	// never thrown. The path cache is not refreshed.
	void addPath(const char *path);

	// Unmounts a source (Exception PHYSFSError when it is not mounted) and optionally rebuilds the
	// path cache.
	void removePath(const char *path, bool reloadCache);

	// Scans the whole search path into the case-insensitive path cache.
	void createPathCache();

	// Empties and rebuilds the path cache; nothing before it was first built.
	void reloadPathCache();

	// Hands every "ttf" or "otf" file of the top-level fonts folder (any case) to the registry.
	// Reads the path cache, so it runs after createPathCache.
	void scanFonts(FontRegistry &registry);

	// The media lookup: offers every file of the path's folder whose name is the path's last
	// component, with or without extensions, to the handler until it accepts one. Throws Exception
	// FileNotFound (no candidate), PHYSFSError (a candidate would not open), IOError naming a
	// candidate that is not a regular file, or, in native mode, IOError. Every candidate refused is not an error: the handler's own result tells.
	void openWithHandler(OpenHandler &handler, const char *path);

	// Fills the caller's record with a stream over exactly that file. Never throws: a file that
	// does not open gives a stream whose every operation fails (size -1). A file that is there but
	// is not a regular file (a named pipe, a device) is never opened: its stream fails too, and
	// the log names it.
	void openStream(SDL_RWops &ops, const char *path, bool freeOnClose);

	// True when the path names something that is there but is not a regular file (after links): a
	// named pipe, a device or a folder. Such a file is refused by every opener here.
	bool isSpecialFile(const char *path);

	bool exists(const char *path);

private:
	FileSystemPrivate *p;
};
