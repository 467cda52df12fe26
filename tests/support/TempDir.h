#pragma once
// A scratch folder for tests that write game folders, saves or archives.
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir
{
public:
	explicit TempDir(const char *prefix = "zeph-test");
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::filesystem::path &path() const { return root; }
	std::string str() const { return root.string(); }

	// Writes `content` to `relative`, making the folders on the way.
	void write(const std::string &relative, const std::string &content) const;
	void mkdir(const std::string &relative) const;
	void symlink(const std::string &target, const std::string &relative) const;

private:
	std::filesystem::path root;
};
