#pragma once
// Small game folders and archives made on the fly for the file-system tests.
#include <SDL_rwops.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fstest
{
// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir
{
public:
	TempDir();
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

// Makes the working directory `dir` for the life of the object.
class ChangeDir
{
public:
	explicit ChangeDir(const std::filesystem::path &dir);
	~ChangeDir();

private:
	std::filesystem::path previous;
};

// Writes a ZIP archive of stored (uncompressed) entries, which PhysFS reads with its own reader.
void writeZip(const std::filesystem::path &file, const std::vector<std::pair<std::string, std::string>> &entries);

// Reads a stream to its end without closing it.
std::string readAll(SDL_RWops &ops);
} // namespace fstest
