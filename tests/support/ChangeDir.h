#pragma once
// Saves and data files resolve against the working directory, so tests of them move into a
// scratch folder and must leave it again whatever the test did.
#include <filesystem>

// Makes the working directory `dir` for the life of the object.
class ChangeDir
{
public:
	explicit ChangeDir(const std::filesystem::path &dir);
	~ChangeDir();
	ChangeDir(const ChangeDir &) = delete;
	ChangeDir &operator=(const ChangeDir &) = delete;

private:
	std::filesystem::path previous;
};
