// zeph-archive packs a real folder; every kind of archive it makes mounts and reads back as the
// folder's own files, whatever the read size.
#include "ArchiveTestSupport.h"

#include "filesystem/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

using fstest::physfsRead;
using fstest::TempDir;

namespace
{
// The bytes on disk, read without PhysFS, so that they can serve as the expected value.
std::string fileBytes(const std::filesystem::path &p)
{
	std::ifstream in(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of the tool. The kind kvp appears with three sets of options, so the label and not the
// kind names the test.
struct ToolCase
{
	const char *label;
	const char *args; // after the kind, folder and output
	const char *kind;
	const char *ext;
	const char *password; // appended to the read paths
};

void PrintTo(const ToolCase &c, std::ostream *os) { *os << c.label; }

class ArchiveTool : public ::testing::TestWithParam<ToolCase>
{
};

TEST_P(ArchiveTool, PackedFolderReadsBackAsItsFiles)
{
	const ToolCase &c = GetParam();
	const char *build = getenv("ZEPH_BUILD_DIR");
	ASSERT_NE(build, nullptr) << "ZEPH_BUILD_DIR is not set";

	TempDir folder, out;
	std::mt19937 gen(3);
	std::string noise(5000, '\0');
	for (char &ch : noise)
		ch = char(gen());
	const std::vector<std::string> files = {"Data/Scripts.kqdata", "Graphics/Pictures/Title.png", "a/b/c/d/deep.txt",
	                                        "empty"};
	folder.write(files[0], noise);
	folder.write(files[1], noise.substr(0, 777));
	folder.write(files[2], "nested");
	folder.write(files[3], "");
	// A link: a KVP archive keeps it as one, the others store what it points to.
	folder.symlink("a/b/c/d/deep.txt", "alias.txt");

	const std::string archive = out.str() + "/Game." + c.ext;
	const std::string command =
	    std::string(build) + "/zeph-archive " + c.kind + " '" + folder.str() + "' '" + archive + "' " + c.args;
	ASSERT_EQ(std::system(command.c_str()), 0) << command;

	FileSystem fsys;
	fsys.init("zeph", true, false);
	ASSERT_EQ(fstest::addPathLog(fsys, archive), "");
	for (const std::string &f : files)
	{
		SCOPED_TRACE(f);
		const std::string plain = fileBytes(folder.path() / f);
		for (size_t chunk : {1, 3, 4, 5, 10, 8192})
			EXPECT_EQ(physfsRead(f + c.password, chunk), plain) << chunk;
	}
	EXPECT_EQ(physfsRead(std::string("alias.txt") + c.password), "nested");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveTool,
                         ::testing::Values(ToolCase{"zephad", "", "zephad", "zephad", ""},
                                           ToolCase{"zeph2a", "", "zeph2a", "zeph2a", ""},
                                           ToolCase{"zeph3a", "", "zeph3a", "zeph3a", ""},
                                           ToolCase{"kvp", "", "kvp", "kvp", ""},
                                           ToolCase{"kvpzip", "--deflate", "kvp", "kvp", ""},
                                           ToolCase{"kvppw", "--deflate --password pw", "kvp", "kvp", "$pw"}),
                         [](const auto &info) { return std::string(info.param.label); });
} // namespace
