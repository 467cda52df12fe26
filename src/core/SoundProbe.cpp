#include "core/SoundProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool exists(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

// ALSA names its playback devices pcmC<card>D<device>p.
bool alsaPlaybackDevice()
{
	DIR *dir = opendir("/dev/snd");
	if (!dir)
		return false;
	bool found = false;
	while (dirent *e = readdir(dir))
	{
		const size_t n = strlen(e->d_name);
		if (strncmp(e->d_name, "pcmC", 4) == 0 && n > 4 && e->d_name[n - 1] == 'p')
		{
			found = true;
			break;
		}
	}
	closedir(dir);
	return found;
}

bool soundServer()
{
	const char *named = getenv("PULSE_SERVER");
	if (named && *named)
		return true;
	const char *runtime = getenv("XDG_RUNTIME_DIR");
	if (!runtime || !*runtime)
		return false;
	const std::string dir = runtime;
	return exists(dir + "/pulse/native") || exists(dir + "/pipewire-0");
}

// ALSA's default error handler and OpenAL Soft's log start their lines so.
bool isSoundLibraryLine(std::string_view line) { return line.starts_with("ALSA lib ") || line.starts_with("AL lib: "); }

void writeAll(int fd, const char *data, ssize_t size)
{
	while (size > 0)
	{
		const ssize_t n = write(fd, data, size_t(size));
		if (n <= 0)
			return;
		data += n;
		size -= n;
	}
}

} // namespace

SoundProbe::SoundProbe()
{
	// Without a place to hold the text the probe just speaks as it would.
	fflush(stderr);
	held = memfd_create("sound probe", MFD_CLOEXEC);
	if (held < 0)
		return;
	saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
	if (saved < 0 || dup2(held, STDERR_FILENO) < 0)
	{
		if (saved >= 0)
			close(saved);
		close(held);
		held = saved = -1;
	}
}

SoundProbe::~SoundProbe() { release(true); }

void SoundProbe::finish(bool found)
{
	// A player who asked OpenAL for its log wants it whatever the probe found.
	release(found || devicePresent() || getenv("ALSOFT_LOGLEVEL"));
}

bool SoundProbe::devicePresent() { return alsaPlaybackDevice() || exists("/dev/dsp") || soundServer(); }

void SoundProbe::release(bool keepLibraryLines)
{
	if (saved < 0)
		return;
	fflush(stderr);
	dup2(saved, STDERR_FILENO);
	close(saved);
	saved = -1;
	std::string text;
	char buffer[4096];
	ssize_t n;
	if (lseek(held, 0, SEEK_SET) == 0)
		while ((n = read(held, buffer, sizeof(buffer))) > 0)
			text.append(buffer, size_t(n));
	close(held);
	held = -1;
	// Only the sound libraries' own lines go: anything else written meanwhile (a sanitizer's
	// report, another library's warning) is not ours to hide.
	for (size_t start = 0; start < text.size();)
	{
		size_t end = text.find('\n', start);
		end = end == std::string::npos ? text.size() : end + 1;
		const std::string_view line(text.data() + start, end - start);
		if (keepLibraryLines || !isSoundLibraryLine(line))
			writeAll(STDERR_FILENO, line.data(), ssize_t(line.size()));
		start = end;
	}
}
