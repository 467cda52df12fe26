// FileInt, load_data, save_data and the Marshal.load wrapper, in a scratch working directory.
#include "RubyTestEnvironment.h"

#include "core/EngineState.h"
#include "filesystem/FileSystem.h"
#include "support/ChangeDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string readFile(const std::filesystem::path &p)
{
	std::ifstream in(p, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

// Each test in a scratch folder of its own as the working directory, where saves land.
class FileIntTest : public ::testing::Test
{
protected:
	TempDir scratch{"zeph-fileint"};
	ChangeDir into{scratch.path()};
	const std::filesystem::path &dir = scratch.path();
};

TEST_F(FileIntTest, SaveThenLoadRoundTrips)
{
	EXPECT_EQ(evalRuby("save_data({'hp' => [1, 2.5, :x, nil], 'name' => 'Ann'}, 'Save01.kwdata')"), "nil");
	EXPECT_EQ(evalRuby("load_data('Save01.kwdata')"), "{\"hp\"=>[1, 2.5, :x, nil], \"name\"=>\"Ann\"}");
	EXPECT_FALSE(std::filesystem::exists(dir / "Save01.kwdata.tmp"));
}

TEST_F(FileIntTest, FailingSaveLeavesTheOldFileIntact)
{
	ASSERT_EQ(evalRuby("save_data([1, 2, 3], 'Save01.kwdata')"), "nil");
	const std::string before = readFile(dir / "Save01.kwdata");
	EXPECT_EQ(evalRuby("save_data([1, proc {}], 'Save01.kwdata')"),
	          "TypeError: no _dump_data is defined for class Proc");
	EXPECT_EQ(evalRuby("o = Object.new; def o.marshal_dump; raise IOError, 'gone'; end; save_data(o, 'Save01.kwdata')"),
	          "IOError: gone");
	EXPECT_EQ(readFile(dir / "Save01.kwdata"), before);
	EXPECT_FALSE(std::filesystem::exists(dir / "Save01.kwdata.tmp"));
	EXPECT_EQ(evalRuby("load_data('Save01.kwdata')"), "[1, 2, 3]");
}

TEST_F(FileIntTest, SaveIntoAMissingFolderRaisesErrno)
{
	EXPECT_EQ(evalRuby("save_data(1, 'no/such/dir/x.dat')"),
	          "Errno::ENOENT: No such file or directory - no/such/dir/x.dat");
	// The error is that of the path the script gave, never one of the file written on the way.
	EXPECT_EQ(evalRuby("Dir.mkdir('Save02'); save_data(1, 'Save02')"), "Errno::EISDIR: Is a directory - Save02");
	EXPECT_EQ(evalRuby("save_data(1, '/proc/version')"), "Errno::EACCES: Permission denied - /proc/version");
	EXPECT_EQ(evalRuby("save_data(1, \"a\\0b\")"), "ArgumentError: string contains null byte");
	EXPECT_EQ(evalRuby("save_data(1, :name)"), "TypeError: Argument 1: Expected string");
}

TEST_F(FileIntTest, LoadingBadDataRaisesAndClosesTheStream)
{
	EXPECT_EQ(evalRuby("load_data('missing.kwdata')"), "EOFError: end of file reached");
	std::ofstream("bad.kwdata", std::ios::binary) << "\x04\x08[\x07i\x06";
	EXPECT_EQ(evalRuby("load_data('bad.kwdata')"), "EOFError: end of file reached");
	std::ofstream("worse.kwdata", std::ios::binary) << "garbage";
	EXPECT_TRUE(rubyRaises("load_data('worse.kwdata')"));
	// Every stream opened so far was closed on its error path: no FileInt is left open.
	EXPECT_EQ(evalRuby("ObjectSpace.each_object(FileInt).count { |f| !f.inspect.include?('closed') }"), "0");
}

TEST_F(FileIntTest, BinaryStringsLoadAsUtf8)
{
	// Written by an older tool: strings without an encoding mark (binary), one marked UTF-8.
	EXPECT_EQ(evalRuby("File.binwrite('strings.dat', Marshal.dump(['ab'.b, 'cd'.encode('UTF-8'), :sym, 'é'.b])); nil"),
	          "nil");
	EXPECT_EQ(evalRuby("load_data('strings.dat').map { |o| o.is_a?(String) ? o.encoding.name : o }"),
	          "[\"UTF-8\", \"UTF-8\", :sym, \"UTF-8\"]");
	EXPECT_EQ(evalRuby("Marshal.load(Marshal.dump('xy'.b)).encoding.name"), "\"UTF-8\"");
	EXPECT_EQ(evalRuby("Marshal.load(Marshal.dump('xy'.encode('Shift_JIS'))).encoding.name"), "\"Shift_JIS\"");
}

TEST_F(FileIntTest, MarshalLoadKeepsProcsAndKeywords)
{
	// The proc sees strings already re-tagged, and its results are what the loader uses.
	EXPECT_EQ(
	    evalRuby(
	        "seen = []; r = Marshal.load(Marshal.dump(['a'.b, 2]), proc { |o| seen << (o.is_a?(String) ? o.encoding.name : o); o.is_a?(Integer) ? o * 10 : o }); [r, seen]"),
	    "[[\"a\", 20], [\"UTF-8\", 2, [\"a\", 20]]]");
	EXPECT_EQ(
	    evalRuby(
	        "r = Marshal.load(Marshal.dump(['a'.b, 'b']), freeze: true); [r.frozen?, r[0].frozen?, r[0].encoding.name]"),
	    "[true, true, \"UTF-8\"]");
	EXPECT_EQ(evalRuby("Marshal.load(Marshal.dump([1]), nil, freeze: true).frozen?"), "true");
	EXPECT_EQ(evalRuby("Marshal.load"), "ArgumentError: wrong number of arguments");
}

TEST_F(FileIntTest, ReadReturnsWhatIsLeftWithoutOverAllocating)
{
	std::ofstream("ten.bin", std::ios::binary) << "0123456789";
	// Reach a FileInt without load_data closing it: wrap close.
	const std::string grab =
	    "class FileInt; alias orig_close close; def close; $kept ||= self; end; end; "
	    "File.binwrite('wrap.m', Marshal.dump(0) + '0123456789'); load_data('wrap.m'); f = $kept; ";
	EXPECT_EQ(evalRuby(grab + "[f.read(4), f.getbyte, f.read(10), f.read(10), f.read(-1), f.getbyte, f.read(0)]"),
	          "[\"0123\", 52, \"56789\", nil, nil, nil, nil]");
	EXPECT_EQ(evalRuby("$kept.read(-2)"), "ArgumentError: negative length -2 given");
	EXPECT_EQ(evalRuby("$kept.read(2**30 - 1)"), "nil");
	EXPECT_EQ(evalRuby("$kept.read(-1).class"), "NilClass");
	EXPECT_EQ(evalRuby("[$kept.orig_close, $kept.orig_close]"), "[nil, nil]");
	EXPECT_EQ(evalRuby("$kept.getbyte"), "IOError: closed stream");
	EXPECT_EQ(evalRuby("$kept.read(1)"), "IOError: closed stream");
	EXPECT_EQ(evalRuby("class FileInt; alias close orig_close; end; $kept = nil"), "nil");
}

TEST_F(FileIntTest, FileIntCannotBeMadeOrUsedAsAnIo)
{
	EXPECT_EQ(evalRuby("FileInt.allocate"), "TypeError: allocator undefined for FileInt");
	EXPECT_EQ(evalRuby("FileInt.new(0)"), "TypeError: allocator undefined for FileInt");
	EXPECT_EQ(evalRuby("FileInt.superclass"), "IO");
	const std::string grab = "class FileInt; alias orig_close close; def close; $kept = self; end; end; "
	                         "File.binwrite('wrap.m', Marshal.dump(0)); load_data('wrap.m'); "
	                         "class FileInt; alias close orig_close; end; f = $kept; ";
	for (const char *call :
	     {"f.gets", "f.each_line {}", "f.fileno", "f.eof?", "f.write('x')", "f.pos", "f.seek(0)", "f.to_io",
	      "f.readpartial(1)", "f.sync", "f.dup", "f.lines", "f.send(:initialize, 0)", "f.first"})
		EXPECT_TRUE(rubyRaises(grab + call)) << call;
	EXPECT_EQ(evalRuby(grab + "f.inspect"), "\"#<FileInt>\"");
}
} // namespace

namespace
{
// With an engine, load_data reads through the game file system (here a mounted folder that is not
// the working directory), while save_data still writes to the working directory.
TEST_F(FileIntTest, LoadDataReadsThroughTheGameFileSystem)
{
	std::filesystem::create_directories(dir / "mounted" / "Data");
	ASSERT_EQ(evalRuby("File.binwrite('mounted/Data/Map001.kwdata', Marshal.dump([:map, 1])).class"), "Integer");

	FileSystem fs;
	fs.init("zeph_binding_tests", true, false);
	fs.addPath((dir / "mounted").c_str());
	fs.createPathCache();
	EngineState state;
	state.parts.fileSystem = &fs;
	EngineState *previousState = g_state;
	g_state = &state;

	EXPECT_EQ(evalRuby("load_data('Data/Map001.kwdata')"), "[:map, 1]");
	EXPECT_FALSE(std::filesystem::exists(dir / "Data" / "Map001.kwdata"));
	EXPECT_EQ(evalRuby("load_data('Data/Map002.kwdata')"), "EOFError: end of file reached");
	EXPECT_EQ(evalRuby("save_data(:saved, 'Save01.kwdata')"), "nil");
	EXPECT_TRUE(std::filesystem::exists(dir / "Save01.kwdata"));

	g_state = previousState;
}
} // namespace
