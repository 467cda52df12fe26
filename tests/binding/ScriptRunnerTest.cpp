// Reading, inflating and running a script collection, and the text of the script-error box, in
// the test process' interpreter.
#include "RubyTestEnvironment.h"

#include "binding/BindingUtil.h"
#include "binding/ScriptConfig.h"
#include "binding/ScriptRunner.h"
#include "support/ChangeDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace
{
// compressBound gives the worst-case size, compress replaces it with the real one, and the final
// resize cuts the string to that.
std::string deflate(const std::string &text)
{
	uLongf size = compressBound(text.size());
	std::string out(size, '\0');
	compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(text.data()), text.size());
	out.resize(size);
	return out;
}

TEST(InflateScript, StopsAtTheFirstZeroByteWithinTheRealOutput)
{
	std::string buffer, out;
	// Both temporaries live until the end of the full expression, and equal input deflates to
	// equal length, so pointer and size fit together.
	ASSERT_TRUE(inflateScript(deflate("p 1").data(), deflate("p 1").size(), buffer, out));
	EXPECT_EQ(out, "p 1");
	// An empty buffer is brought to its starting size by the call itself.
	EXPECT_EQ(buffer.size(), 4096u);
	// No zero byte at all, and the buffer's stale bytes after the output must not count.
	buffer.assign(4096, 'X');
	const std::string packed = deflate("abc");
	ASSERT_TRUE(inflateScript(packed.data(), packed.size(), buffer, out));
	EXPECT_EQ(out, "abc");
	// The explicit length keeps the zero byte and "cd" in the input; built from a plain C string
	// it would end at "ab" and prove nothing.
	const std::string withZero = deflate(std::string("ab\0cd", 5));
	ASSERT_TRUE(inflateScript(withZero.data(), withZero.size(), buffer, out));
	EXPECT_EQ(out, "ab");
}

TEST(InflateScript, GrowsTheBufferAndKeepsIt)
{
	std::string buffer, out;
	const std::string big(10000, 'a');
	const std::string packed = deflate(big);
	ASSERT_TRUE(inflateScript(packed.data(), packed.size(), buffer, out));
	EXPECT_EQ(out, big);
	// 10000 bytes fit neither 4096 nor 8192, and 16384 is the next power of two.
	EXPECT_GE(buffer.size(), 16384u);
	const size_t grown = buffer.size();
	// A small script after a big one must leave the buffer at its grown size, so one buffer can
	// serve a whole collection.
	ASSERT_TRUE(inflateScript(deflate("x").data(), deflate("x").size(), buffer, out));
	EXPECT_EQ(buffer.size(), grown);
}

TEST(InflateScript, RefusesDamagedAndOversizedData)
{
	std::string buffer, out;
	const std::string garbage = "x\x9c\x01garbage";
	EXPECT_FALSE(inflateScript(garbage.data(), garbage.size(), buffer, out));
	const std::string packed = deflate(std::string(5000, 'q'));
	// The half stream may well yield some output, but it never reaches its end mark, so the
	// partial text must not pass as a script.
	EXPECT_FALSE(inflateScript(packed.data(), packed.size() / 2, buffer, out)) << "truncated stream";
	EXPECT_FALSE(inflateScript("", 0, buffer, out));
	// A bomb: a tiny stream that inflates past the cap is refused, not inflated without end.
	const std::string bomb = deflate(std::string(kMaxScriptSize + 1, ' '));
	// Shows that the packed size gives no warning of the inflated size, so the cap has to act on
	// the output while it grows.
	EXPECT_LT(bomb.size(), 100000u);
	EXPECT_FALSE(inflateScript(bomb.data(), bomb.size(), buffer, out));
	EXPECT_LE(buffer.size(), kMaxScriptSize);
}

// The box text of an exception made by Ruby code.
std::string boxFor(const std::string &makeException, const TagMap &tags = {{"{0003}", "Title"}})
{
	// The parentheses make a sequence of statements one value. The global hands the exception
	// object itself to C++, where evalRuby would give just its text, and keeps it from being
	// collected.
	evalRuby("$made = (" + makeException + ")");
	return scriptErrorText(rb_gv_get("$made"), tags);
}

TEST(ScriptErrorText, NamesTheScriptAndLineOfTheTag)
{
	EXPECT_EQ(boxFor("e = NameError.new('undefined thing'); e.set_backtrace([\"{0003}:12:in `<main>'\"]); e"),
	          "Script 'Title' line 12: NameError occured.\n\nundefined thing");
	// A class body's frame name holds a colon of its own.
	EXPECT_EQ(boxFor("e = RuntimeError.new('boom'); e.set_backtrace([\"{0003}:5:in `<class:Scene_Title>'\"]); e"),
	          "Script 'Title' line 5: RuntimeError occured.\n\nboom");
	// A tag the map does not know names itself.
	EXPECT_EQ(boxFor("e = IOError.new('x'); e.set_backtrace(['{0042}:7:in `m']); e"),
	          "Script '{0042}' line 7: IOError occured.\n\nx");
	// The class is named by its full path, and a location that ends right after the line number is
	// still accepted.
	EXPECT_EQ(boxFor("module Game; class Oops < StandardError; end; end; e = Game::Oops.new('m'); "
	                 "e.set_backtrace(['{0003}:1']); e"),
	          "Script 'Title' line 1: Game::Oops occured.\n\nm");
}

// The backtrace is tried first, then the start of the message. If neither has the form of a
// location, both places show a question mark, and the message is printed whole either way.
TEST(ScriptErrorText, FallsBackToTheMessageThenToQuestionMarks)
{
	// A syntax error carries its location in the message.
	EXPECT_EQ(boxFor("e = SyntaxError.new(\"{0003}:4: syntax error, unexpected end\"); e.set_backtrace([]); e"),
	          "Script 'Title' line 4: SyntaxError occured.\n\n{0003}:4: syntax error, unexpected end");
	// An exception that was never raised has a nil backtrace, and this message holds no location
	// to fall back on.
	EXPECT_EQ(boxFor("RuntimeError.new('no trace')"), "Script '?' line ?: RuntimeError occured.\n\nno trace");
	EXPECT_EQ(boxFor("e = RuntimeError.new('lib'); e.set_backtrace(['/usr/lib/ruby/x.rb:30:in `y']); e"),
	          "Script '/usr/lib/ruby/x.rb' line 30: RuntimeError occured.\n\nlib");
	EXPECT_EQ(boxFor("e = RuntimeError.new('odd'); e.set_backtrace(['no location here']); e"),
	          "Script '?' line ?: RuntimeError occured.\n\nodd");
}

TEST(ScriptErrorText, SurvivesExceptionsThatMisbehave)
{
	EXPECT_EQ(boxFor("e = RuntimeError.new('x'); def e.message; raise 'again'; end; "
	                 "def e.backtrace; raise 'no'; end; e"),
	          "Script '?' line ?: RuntimeError occured.\n\n");
	EXPECT_EQ(boxFor("e = RuntimeError.new('x'); def e.message; 42; end; def e.backtrace; [nil, 3]; end; e"),
	          "Script '?' line ?: RuntimeError occured.\n\n42");
	EXPECT_EQ(boxFor("e = RuntimeError.new('x'); def e.backtrace; 'not an array'; end; e"),
	          "Script '?' line ?: RuntimeError occured.\n\nx");
	EXPECT_EQ(boxFor("e = RuntimeError.new('x'); def e.message; throw :away; end; e"),
	          "Script '?' line ?: RuntimeError occured.\n\n");
	const std::string longLine =
	    boxFor("e = RuntimeError.new('m'); e.set_backtrace(['{0003}:12345678901234567890']); e");
	EXPECT_EQ(longLine, "Script 'Title' line 123456789012345: RuntimeError occured.\n\nm");
	const std::string longMessage = boxFor("RuntimeError.new('y' * 5000)");
	EXPECT_EQ(longMessage.size(), 639u);
	EXPECT_EQ(evalRuby("$!"), "nil");
}

// Fixture for whole runs: a test writes a collection with writeCollection, runs it with run, then
// compares the returned $log, the captured box text and the failed flag. The scripts report by
// appending to $log, so its content shows which ones ran and in what order.
class CollectionTest : public ::testing::Test
{
protected:
	// Each test in a scratch folder of its own as the working directory, where Data/ is read.
	TempDir scratch{"zeph-collection"};
	// Declared after scratch, so it is built once the folder exists and destroyed before the
	// folder is.
	ChangeDir into{scratch.path()};

	void SetUp() override
	{
		scratch.mkdir("Data");
		// The collections are packed on the Ruby side, where entry calls Zlib::Deflate.
		evalRuby("require 'zlib'");
	}
	// Writes the collection made by a Ruby expression (an Array of entries).
	void writeCollection(const std::string &entries)
	{
		// binwrite returns the number of bytes written, so the class Integer means success, while
		// an error would show as its message.
		ASSERT_EQ(evalRuby("File.binwrite('Data/Scripts.kqdata', Marshal.dump(" + entries + ")).class"), "Integer");
	}
	// Runs the collection; returns [what the run left in $log, the box lines printed].
	std::string run(VALUE *caught = nullptr, TagMap *tagsOut = nullptr)
	{
		// Emptied before each run, since globals outlive a test in the shared interpreter.
		evalRuby("$log = []");
		::testing::internal::CaptureStdout();
		TagMap tags;
		// Turning the flag over means a run that forgot to set it would be noticed in one of two
		// successive runs at least.
		failed = !failed; // the run must set it either way
		const VALUE exception = runGameScripts(config, tags, failed);
		if (caught)
			*caught = exception;
		if (tagsOut)
			*tagsOut = tags;
		// The capture ends before the log is evaluated, so boxes holds just what the run printed.
		boxes = ::testing::internal::GetCapturedStdout();
		return evalRuby("$log");
	}
	static std::string entry(const std::string &name, const std::string &code)
	{
		// Builds Ruby source, not data: code is itself a Ruby expression, so callers put the
		// script in quotes. entry("A", "'$log << :a'") gives [0, 'A', Zlib::Deflate.deflate('$log
		// << :a')].
		return "[0, '" + name + "', Zlib::Deflate.deflate(" + code + ")]";
	}
	// Tests that leave it alone rely on its default path being the file writeCollection writes.
	ScriptConfig config;
	std::string boxes;
	// What the last run said about the game: true when it could not run.
	bool failed = false;
};

TEST_F(CollectionTest, RunsEveryScriptInOrderUnderItsTag)
{
	writeCollection("[" + entry("A", "'$log << :a << __FILE__'") + ", :junk, " +
	                entry("B", "'$log << :b << __LINE__'") + "]");
	TagMap tags;
	VALUE caught = Qundef;
	EXPECT_EQ(run(&caught, &tags), "[:a, \"{0000}\", :b, 1]");
	EXPECT_TRUE(NIL_P(caught));
	EXPECT_EQ(boxes, "");
	EXPECT_FALSE(failed);
	EXPECT_EQ(tags.at("{0000}"), "A");
	EXPECT_EQ(tags.at("{0002}"), "B");
	EXPECT_EQ(evalRuby("$ZEPH_SCRIPTS[0][3]"), "\"$log << :a << __FILE__\"");
}

// A is sound and comes first, yet the log stays empty: the texts of the whole collection are
// decoded before the first script is evaluated.
TEST_F(CollectionTest, AnEntryWithoutTextIsADecodeErrorAndNothingRuns)
{
	writeCollection("[" + entry("A", "'$log << :a'") + ", [1, 'Broken', 42]]");
	EXPECT_EQ(run(), "[]");
	EXPECT_EQ(boxes, "Error decoding script 1: 'Broken' \n");
	EXPECT_TRUE(failed);
}

// One case for each stage at which loading can stop: no path, no file, a value that is not an
// array, and Marshal data cut short. Each has its own text and sets failed.
TEST_F(CollectionTest, ReportsUnreadableCollections)
{
	config.scriptsPath = "";
	run();
	EXPECT_EQ(boxes, "Incorrect scripts filename. \n");
	EXPECT_TRUE(failed);
	config.scriptsPath = "Data/None.kqdata";
	run();
	EXPECT_EQ(boxes, "Unable to open 'Data/None.kqdata' \n");
	EXPECT_TRUE(failed);
	config.scriptsPath = "Data/Scripts.kqdata";
	writeCollection("{'not' => 'an array'}");
	run();
	EXPECT_EQ(boxes, "Failed to read script data \n");
	EXPECT_TRUE(failed);
	// The temporary stream is destroyed at the end of this statement, so the bytes are on disk
	// before the run opens the file.
	std::ofstream("Data/Scripts.kqdata", std::ios::binary) << "\x04\x08[\x06[\x08i";
	run();
	EXPECT_EQ(boxes, "Failed to read script data: marshal data too short \n");
	EXPECT_TRUE(failed);
}

TEST_F(CollectionTest, TheFailingScriptEndsTheRunAndIsReturned)
{
	writeCollection("[" + entry("A", "'$log << :a; raise ArgumentError, %q(bad)'") + ", " + entry("B", "'$log << :b'") +
	                "]");
	VALUE caught = Qnil;
	EXPECT_EQ(run(&caught), "[:a]");
	EXPECT_EQ(evalRuby("$!"), "nil") << "the host clears $! once it has the exception";
	ASSERT_FALSE(NIL_P(caught));
	EXPECT_EQ(rb_obj_class(caught), rb_eArgError);
	EXPECT_FALSE(failed) << "the collection ran; the caller judges the exception";
}

TEST_F(CollectionTest, AResetRunsTheScriptsAgainOnce)
{
	writeCollection("[" + entry("A", "'$log << :a'") + ", " +
	                entry("B", "'$log << :b; raise ZEPHReset if $log.size < 3'") + "]");
	VALUE caught = Qundef;
	EXPECT_EQ(run(&caught), "[:a, :b, :a, :b]");
	EXPECT_TRUE(NIL_P(caught));
	EXPECT_FALSE(failed);
}

TEST_F(CollectionTest, TheRerunReadsTheCollectionAfresh)
{
	// The first run shortens the collection and breaks an entry, then resets: the second run
	// must only evaluate what is still there and still has a text.
	writeCollection(
	    "[" +
	    entry("A",
	          "'$log << :a; if $log.size == 1; $ZEPH_SCRIPTS[1][3] = 5; $ZEPH_SCRIPTS.pop; raise ZEPHReset; end'") +
	    ", " + entry("B", "'$log << :b'") + ", " + entry("C", "'$log << :c'") + "]");
	EXPECT_EQ(run(), "[:a, :a]");
	writeCollection("[" + entry("A", "'$log << :a; ($ZEPH_SCRIPTS = nil; raise ZEPHReset) if $log.size == 1'") + "]");
	EXPECT_EQ(run(), "[:a]");
}

// Both leave A early and keep B from starting. The exit comes back as a SystemExit object for the
// caller to judge, and the throw finds no catch.
TEST_F(CollectionTest, SystemExitAndThrowEndTheRun)
{
	writeCollection("[" + entry("A", "'$log << :a; exit'") + ", " + entry("B", "'$log << :b'") + "]");
	VALUE caught = Qnil;
	EXPECT_EQ(run(&caught), "[:a]");
	EXPECT_TRUE(rb_obj_is_kind_of(caught, rb_eSystemExit));
	writeCollection("[" + entry("A", "'$log << :a; throw :nowhere'") + ", " + entry("B", "'$log << :b'") + "]");
	EXPECT_EQ(run(&caught), "[:a]");
	EXPECT_EQ(evalRuby("$!"), "nil");
}
} // namespace

#include "binding/HostServices.h"
#include "core/ThreadBridge.h"

#include <thread>

namespace
{
// A reset through a bridge: the request is cleared and the run waits for the reset key.
class ResetThroughBridge : public CollectionTest
{
protected:
	void SetUp() override
	{
		// The base has to come first, since it makes the Data folder the collection is written to.
		CollectionTest::SetUp();
		bridge = std::make_unique<ThreadBridge>(nullptr, "zeph", nullptr, nullptr, 60, GameConfig());
		setHostBridge(bridge.get());
		writeCollection("[" + entry("A", "'$log << :a; raise ZEPHReset if $log.size == 1'") + "]");
	}
	void TearDown() override
	{
		// The host gets a raw pointer, so it is taken back while the bridge still exists; the
		// member is destroyed after TearDown.
		setHostBridge(nullptr);
		CollectionTest::TearDown();
	}
	std::unique_ptr<ThreadBridge> bridge;
};

TEST_F(ResetThroughBridge, HoldsUntilTheResetKeyIsReleased)
{
	bridge->resetRequest = true;
	// The key counts as held when the script resets, so the second pass can start no earlier than
	// the releaser's store.
	bridge->resetKeyReleased = false;
	std::thread releaser([this] {
		std::this_thread::sleep_for(std::chrono::milliseconds(150));
		bridge->resetKeyReleased = true;
	});
	const auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(run(), "[:a, :a]");
	// The thread uses the fixture and must be joined before its object goes out of scope.
	releaser.join();
	// The clock starts after the thread does, so slightly less than its 150 ms may be measured;
	// 140 leaves room for that.
	EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
	EXPECT_FALSE(bridge->resetRequest);
}

// Nobody releases the key here, so the terminate request is what ends the wait. It is set before
// the run, yet the first pass still happens; the single :a shows that the second does not.
TEST_F(ResetThroughBridge, ClosingTheWindowWhileTheKeyIsHeldEndsTheRun)
{
	bridge->resetKeyReleased = false;
	bridge->terminateRequest = true;
	VALUE caught = Qundef;
	EXPECT_EQ(run(&caught), "[:a]");
	EXPECT_TRUE(NIL_P(caught)) << "ends quietly, without a box";
	EXPECT_EQ(boxes, "");
	EXPECT_FALSE(failed) << "closing the window is a normal end";
}
} // namespace
