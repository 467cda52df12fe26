/*
 * Switches the process-wide working directory, remembering the previous one first.
 */
#include "support/ChangeDir.h"

namespace fs = std::filesystem;

ChangeDir::ChangeDir(const fs::path &dir) : previous(fs::current_path()) { fs::current_path(dir); }

ChangeDir::~ChangeDir()
{
	// The error_code overload keeps the destructor from throwing.
	std::error_code ec;
	fs::current_path(previous, ec);
}
