#include "core/base/ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
bool writeAll(int fd, const char *data, size_t size)
{
	while (size > 0)
	{
		const ssize_t n = write(fd, data, size);
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			return false;
		}
		data += n;
		size -= static_cast<size_t>(n);
	}
	return true;
}

std::string folderOf(const std::string &path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

// Why no file could be made beside `path`, told of `path`: a file that cannot be written gives
// its own reason; a folder that takes no new files is a denied write; otherwise the reason of
// the temporary file stands (a missing folder, a full disk).
int creationError(const std::string &path, int tempError)
{
	const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT ? tempError : errno;
	close(fd);
	struct stat folder;
	if (tempError == ENOENT && stat(folderOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
		return EACCES;
	return tempError;
}

// The permissions a plain open would give a new file.
mode_t newFileMode()
{
	const mode_t mask = umask(0);
	umask(mask);
	return 0666 & ~mask;
}
} // namespace

int replaceFile(const std::string &path, const void *data, size_t size)
{
	struct stat target;
	const bool replacing = stat(path.c_str(), &target) == 0;
	if (replacing && S_ISDIR(target.st_mode))
		return EISDIR;
	// A replaced file keeps its own permissions.
	const mode_t mode = replacing ? target.st_mode & 07777 : newFileMode();

	std::vector<char> temp(path.begin(), path.end());
	const char suffix[] = ".XXXXXX";
	temp.insert(temp.end(), suffix, suffix + sizeof suffix); // with the terminating zero
	const int fd = mkostemp(temp.data(), O_CLOEXEC);
	if (fd < 0)
		return creationError(path, errno);

	int err = 0;
	if (fchmod(fd, mode) != 0 || !writeAll(fd, static_cast<const char *>(data), size) || fsync(fd) != 0)
		err = errno;
	if (close(fd) != 0 && err == 0)
		err = errno;
	if (err == 0 && rename(temp.data(), path.c_str()) != 0)
		err = errno;
	if (err != 0)
		unlink(temp.data());
	return err;
}
