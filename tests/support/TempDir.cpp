/*
 * Makes a uniquely named folder for a test and fills it; the methods join their relative path onto
 * the root the constructor sets.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir(const char *prefix)
{
	std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
	// mkdtemp replaces the X's in place, so the root is taken from the string only afterwards.
	if (!mkdtemp(pattern.data()))
		throw std::runtime_error("mkdtemp failed");
	root = pattern;
}

TempDir::~TempDir()
{
	// With an error code, a failed removal is not thrown out of the destructor.
	std::error_code ec;
	fs::remove_all(root, ec);
}

void TempDir::write(const std::string &relative, const std::string &content) const
{
	const fs::path file = root / relative;
	fs::create_directories(file.parent_path());
	std::ofstream(file, std::ios::binary) << content;
}

void TempDir::mkdir(const std::string &relative) const { fs::create_directories(root / relative); }

void TempDir::symlink(const std::string &target, const std::string &relative) const
{
	fs::create_directories((root / relative).parent_path());
	fs::create_symlink(target, root / relative);
}
