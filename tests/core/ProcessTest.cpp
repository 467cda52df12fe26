// Runs the real executable in a temporary game folder, headless.
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct RunResult
{
	bool exited = false;
	int status = -1;
	std::string out;
	std::string err;        // standard error
	double stopSeconds = 0; // from the signal to the end of the process
	bool aliveAtSignal = false;
};

class Process : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const char *bin = getenv("ZEPH_BINARY");
		ASSERT_NE(bin, nullptr) << "ZEPH_BINARY is not set";
		binary = bin;
		char tmpl[] = "/tmp/zeph-process-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
	}
	void TearDown() override { fs::remove_all(dir); }

	void writeFile(const std::string &name, const std::string &text)
	{
		std::ofstream(dir / name, std::ios::binary) << text;
	}

	// Starts zeph in the game folder; after `signalAfterMs` (when >= 0) sends `stopSignal`, but not
	// before `waitFor` (when given) has shown up in its output, so that a slow machine (or a
	// sanitizer build) is signalled only once the scripts run. Kills it
	// after `limitMs` so that a hang fails the test instead of blocking the suite. An environment
	// entry without a value is taken out of the environment.
	RunResult run(int signalAfterMs, std::vector<std::pair<const char *, const char *>> env = {},
	              const char *waitFor = nullptr)
	{
		const int limitMs = 10000;
		RunResult r;
		const fs::path outFile = dir / "stdout.txt";
		const fs::path errFile = dir / "stderr.txt";
		const pid_t pid = fork();
		if (pid == 0)
		{
			if (chdir(dir.c_str()) != 0)
				_exit(127);
			FILE *f = fopen(outFile.c_str(), "w");
			if (!f)
				_exit(127);
			dup2(fileno(f), 1);
			FILE *e = fopen(errFile.c_str(), "w");
			if (!e)
				_exit(127);
			dup2(fileno(e), 2);
			for (const auto &[name, value] : env)
				value ? setenv(name, value, 1) : unsetenv(name);
			execl(binary.c_str(), binary.c_str(), (char *)nullptr);
			_exit(127);
		}
		using clock = std::chrono::steady_clock;
		const auto start = clock::now();
		auto signalled = start;
		bool sent = false;
		auto textSeen = start;
		bool seen = false;
		int status = 0;
		for (;;)
		{
			const pid_t w = waitpid(pid, &status, WNOHANG);
			if (w == pid)
				break;
			const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
			if (!seen && outputHas(outFile, waitFor))
			{
				seen = true;
				textSeen = clock::now();
			}
			if (!sent && signalAfterMs >= 0 && ms >= signalAfterMs && seen &&
			    clock::now() - textSeen >= std::chrono::milliseconds(signalAfterTextMs))
			{
				r.aliveAtSignal = true; // waitpid above saw it still running
				kill(pid, stopSignal);
				signalled = clock::now();
				sent = true;
			}
			if (ms > limitMs)
			{
				kill(pid, SIGKILL);
				waitpid(pid, &status, 0);
				ADD_FAILURE() << "zeph did not end within " << limitMs << " ms";
				break;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		if (sent)
			r.stopSeconds = std::chrono::duration<double>(clock::now() - signalled).count();
		r.exited = WIFEXITED(status);
		r.status = r.exited ? WEXITSTATUS(status) : -1;
		r.out = readAll(outFile);
		r.err = readAll(errFile);
		return r;
	}

	static std::string readAll(const fs::path &file)
	{
		std::ifstream in(file, std::ios::binary);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}

	static bool outputHas(const fs::path &file, const char *text)
	{
		return !text || readAll(file).find(text) != std::string::npos;
	}

	// A game whose scripts run until they are told to end.
	void writeLoopingGame(const std::string &ini,
	                      const std::string &loop = "if defined?(Graphics) && Graphics.respond_to?(:update)\n"
	                                                "  loop { Graphics.update }\n"
	                                                "else\n"
	                                                "  loop { Input.update; sleep 0.005 }\n"
	                                                "end\n")
	{
		writeGame(ini, "puts 'script running'\n$stdout.flush\n" + loop);
	}

	// A game of one script, "main"; without a script the collection is empty, and the game ends
	// by itself after its start-up.
	void writeGame(const std::string &ini, const std::string &script = "")
	{
		writeFile("zeph.ini", ini);
		const char *source = getenv("ZEPH_SOURCE_DIR");
		ASSERT_NE(source, nullptr);
		fs::create_directories(dir / "Data");
		std::string cmd =
		    std::string("ruby '") + source + "/tools/pack-scripts.rb' '" + (dir / "Data/Scripts.kqdata").string() + "'";
		if (!script.empty())
		{
			writeFile("main.rb", script);
			cmd += " '" + (dir / "main.rb").string() + "'";
		}
		ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
	}

	std::string binary;
	fs::path dir;
	int stopSignal = SIGTERM;
	// How long the signal waits after the awaited text has shown up.
	int signalAfterTextMs = 0;
};

TEST_F(Process, WithoutIniLogsTheConfigureMessageAndFails)
{
	const RunResult r = run(-1);
	ASSERT_TRUE(r.exited);
	EXPECT_NE(r.status, 0);
	// The name looked for follows the executable's name; the folder is the working directory.
	EXPECT_NE(r.out.find("Unable to find configure or failed to load configure.\nMaybe missing ini file?\n"
	                     "Looked for zeph.ini in " +
	                     fs::canonical(dir).string() + ". \n"),
	          std::string::npos)
	    << r.out;
	EXPECT_EQ(r.out.find("Version Sign"), std::string::npos) << "nothing else may start";
}

TEST_F(Process, RunsHeadlessAndStopsQuicklyOnSigterm)
{
	writeLoopingGame("[Game]\r\nTitle=Process Test\r\nZEPHVersion=2\r\n");
	const RunResult r = run(300, {}, "script running");
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_TRUE(r.aliveAtSignal) << "the game must still run when it is asked to end\n" << r.out;
	EXPECT_LT(r.stopSeconds, 1.0);
	EXPECT_NE(r.out.find("script running"), std::string::npos) << r.out;
	// The scripts reach a check point often, so the render thread ends itself and is joined.
	EXPECT_EQ(r.out.find("did not stop in time"), std::string::npos) << r.out;
	// Both threads ran: the main thread's start-up lines and the render thread's GL lines.
	EXPECT_NE(r.out.find("\xA1\xF9 ZEPH Version: 2 \n"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("\xA1\xF9 OpenGL Info: Renderer   : "), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("Max Texture Size:"), std::string::npos) << r.out;
}

// Scripts that never reach a check point cannot be stopped politely: the process still ends
// promptly, without freeing what the render thread may be using.
TEST_F(Process, BusyScriptsStillEndPromptly)
{
	writeLoopingGame("[Game]\n", "loop { }\n");
	const RunResult r = run(300, {}, "script running");
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_TRUE(r.aliveAtSignal) << r.out;
	EXPECT_LT(r.stopSeconds, 1.0);
	EXPECT_NE(r.out.find("The game did not stop in time"), std::string::npos) << r.out;
}

TEST_F(Process, UnsupportedVersionIsRefused)
{
	for (const char *version : {"4", "99999999999999999999", "-1"})
	{
		SCOPED_TRACE(version);
		writeGame(std::string("[Game]\nZEPHVersion=") + version + "\n", "puts 'played'\n");
		const RunResult r = run(-1);
		ASSERT_TRUE(r.exited);
		EXPECT_EQ(r.status, 1);
		EXPECT_NE(r.out.find(std::string("ZEPHVersion ") + version + " is not supported: it must be 1, 2 or 3."),
		          std::string::npos)
		    << r.out;
		EXPECT_EQ(r.out.find("played"), std::string::npos) << r.out;
	}
}

// With no display SDL would fall back to drawing into memory, and the game would run unseen: that
// driver is refused unless it was asked for by name.
TEST_F(Process, NoDisplayIsRefusedUnlessOffscreenIsAskedFor)
{
	writeGame("[Game]\nDisableAudio=1\n", "puts 'played'\n");
	const RunResult r = run(-1, {{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 1) << r.out;
	EXPECT_NE(r.out.find("\xA1\xF9 No display was found"), std::string::npos) << r.out;
	EXPECT_EQ(r.out.find("played"), std::string::npos) << r.out;

	const RunResult asked = run(-1, {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", nullptr}});
	ASSERT_TRUE(asked.exited) << asked.out;
	EXPECT_EQ(asked.status, 0) << asked.out;
	EXPECT_NE(asked.out.find("played"), std::string::npos) << asked.out;
}

// A machine without sound must still play the game, silently.
TEST_F(Process, MissingAudioDeviceRunsSilently)
{
	writeGame("[Game]\n");
	const RunResult r = run(-1, {{"ALSOFT_DRIVERS", "no-such-driver"}});
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_NE(r.out.find("\xA1\xF9 OpenAL: Failed to find audio device, now disable the audio. \n"), std::string::npos)
	    << r.out;
	EXPECT_NE(r.out.find("OpenGL Info"), std::string::npos) << r.out;
}

// Without any sound device the player sees our one line, not the libraries' search for a device;
// when a device exists and fails, or the player asked OpenAL for its log, their lines stay.
TEST_F(Process, SoundProbeSpeaksOfDevicesThatExist)
{
	if (fs::exists("/dev/snd") || fs::exists("/dev/dsp"))
		GTEST_SKIP() << "this machine has sound devices";
	// A movie with sound opens a device of its own through SDL, when OpenAL has one.
	WebmClip clip;
	clip.sound = true;
	fs::create_directories(dir / "Movies");
	ASSERT_TRUE(makeWebm(clip, (dir / "Movies/clip.webm").string()));
	writeGame("[Game]\n", "Graphics.play_movie('Movies/clip')\n");
	fs::create_directories(dir / "run");
	const std::string runtimeDir = (dir / "run").string();
	struct Case
	{
		const char *name;
		const char *alDrivers; // "null": OpenAL plays, and the movie looks for a device
		const char *pulseServer;
		const char *logLevel;
		bool libraryLines;
	};
	const Case cases[] = {
	    {"no device", "alsa", nullptr, nullptr, false},
	    {"failing server", "alsa", "unix:/nonexistent/pulse", nullptr, true},
	    {"log asked for", "alsa", nullptr, "1", true},
	    {"movie, no device", "null", nullptr, nullptr, false},
	    {"movie, failing server", "null", "unix:/nonexistent/pulse", nullptr, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		const bool movie = strcmp(c.alDrivers, "null") == 0;
		const RunResult r = run(-1, {{"ALSOFT_DRIVERS", c.alDrivers},
		                             {"SDL_AUDIODRIVER", "alsa"},
		                             {"XDG_RUNTIME_DIR", runtimeDir.c_str()},
		                             {"PULSE_SERVER", c.pulseServer},
		                             {"ALSOFT_LOGLEVEL", c.logLevel}});
		ASSERT_TRUE(r.exited) << r.out;
		EXPECT_EQ(r.status, 0) << r.out;
		EXPECT_EQ(r.out.find("OpenAL: Failed to find audio device, now disable the audio.") != std::string::npos,
		          !movie)
		    << r.out;
		EXPECT_EQ(r.out.find("[Movie] No sound device") != std::string::npos, movie) << r.out;
		EXPECT_EQ(r.err.find("ALSA lib") != std::string::npos, c.libraryLines) << r.err;
		if (!movie)
		{
			EXPECT_EQ(r.err.find("AL lib: (EE)") != std::string::npos, c.libraryLines) << r.err;
		}
	}
}

TEST_F(Process, FailingSdlAudioRunsSilently)
{
	writeGame("[Game]\n");
	const RunResult r = run(-1, {{"SDL_AUDIODRIVER", "no-such-driver"}});
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_NE(r.out.find("SDL: Failed to initialize audio"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("OpenGL Info"), std::string::npos) << r.out;
}

TEST_F(Process, DisabledAudioOpensNoDevice)
{
	// With audio off nothing may even try the (broken) device.
	writeGame("[Game]\nDisableAudio=1\n");
	const RunResult r = run(-1, {{"ALSOFT_DRIVERS", "no-such-driver"}, {"SDL_AUDIODRIVER", "no-such-driver"}});
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_EQ(r.out.find("OpenAL: Failed"), std::string::npos) << r.out;
	EXPECT_EQ(r.out.find("SDL: Failed"), std::string::npos) << r.out;
}

} // namespace

namespace
{

TEST_F(Process, WindowFailureIsReportedAndFails)
{
	writeFile("zeph.ini", "[Game]\n");
	const RunResult r = run(-1, {{"SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so"}});
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_NE(r.status, 0);
	EXPECT_NE(r.out.find("\xA1\xF9 Error creating window: "), std::string::npos) << r.out;
}

// A render-thread start-up failure ends the main loop by itself and reaches the player.
TEST_F(Process, TooOldGLIsReportedAndFails)
{
	writeFile("zeph.ini", "[Game]\n");
	const RunResult r = run(-1, {{"MESA_GL_VERSION_OVERRIDE", "1.5"}});
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_NE(r.status, 0);
	EXPECT_NE(r.out.find("At least OpenGL (ES) 2.0 is required. \n"), std::string::npos) << r.out;
	EXPECT_EQ(r.out.find("OpenGL Info"), std::string::npos) << r.out;
}

TEST_F(Process, IniNamedAfterTheExecutable)
{
	// The executable's name picks the ini: a copy called "my.game" reads "my.ini".
	const fs::path copy = dir / "my.game";
	fs::copy_file(binary, copy);
	binary = copy.string();
	writeGame("[Game]\nZEPHVersion=3\n");
	fs::rename(dir / "zeph.ini", dir / "my.ini");
	const RunResult r = run(-1);
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_NE(r.out.find("\xA1\xF9 ExecutableFile:  my.game \n"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("\xA1\xF9 ZEPH Version: 3 \n"), std::string::npos) << r.out;
}

} // namespace

namespace
{

// Launchers and tools read the exit status: a game that could not run, or whose script crashed,
// must not end like one that was played to its end.
TEST_F(Process, ExitStatusTellsWhetherTheGameRan)
{
	struct Case
	{
		const char *name;
		const char *ini;
		const char *script; // null: no collection at all
		std::vector<std::pair<const char *, const char *>> env;
		int status;
		const char *shown; // a box text (or log line) the run must leave
	};
	const std::vector<Case> cases = {
	    {"ends normally", "[Game]\n", "puts 'the end'\n", {}, 0, "the end"},
	    {"exit", "[Game]\n", "puts 'leaving'\nexit\nputs 'after exit'\n", {}, 0, "leaving"},
	    {"exit from a frame loop", "[Game]\n", "Graphics.update\nputs 'leaving'\nexit 3\n", {}, 0, "leaving"},
	    {"script error",
	     "[Game]\n",
	     "raise ArgumentError, 'broken save'\n",
	     {},
	     1,
	     "Script 'main' line 1: ArgumentError occured.\n\nbroken save"},
	    {"no collection", "[Game]\n", nullptr, {}, 1, "Unable to open 'Data/Scripts.kqdata'"},
	    {"unreadable collection", "[Game]\nScripts=zeph.ini\n", "", {}, 1, "Failed to read script data"},
	    {"interpreter fails to start",
	     "[Game]\n",
	     "puts 'ran anyway'\n",
	     {{"RUBYOPT", "-rzeph_no_such_library"}},
	     1,
	     "Failed to initialize Ruby."},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		fs::remove_all(dir / "Data");
		if (c.script)
			writeGame(c.ini, c.script);
		else
			writeFile("zeph.ini", c.ini);
		const RunResult r = run(-1, c.env);
		ASSERT_TRUE(r.exited) << r.out;
		EXPECT_EQ(r.status, c.status) << r.out;
		EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
		EXPECT_EQ(r.out.find("after exit"), std::string::npos) << r.out;
		EXPECT_EQ(r.out.find("ran anyway"), std::string::npos) << r.out;
	}
}

} // namespace

namespace
{

// Whatever the scripts do once they are told to end, and whichever of the usual signals tells
// them, the game ends within the shutdown budget: politely when the scripts let it, otherwise by
// ending the process. Scripts that save on the way out get a few seconds for it; the game ends as
// soon as they are done.
TEST_F(Process, StopRequestsEndWithinTheBudget)
{
	struct Case
	{
		const char *name;
		int signal;
		const char *loop;
		bool polite;       // the render thread ends by itself and is joined
		double minSeconds; // from the signal to the end
		double maxSeconds;
		bool saves; // the scripts write Save01.zdat on the way out
	};
	const Case cases[] = {
	    {"SIGHUP", SIGHUP, "loop { Graphics.update }\n", true, 0, 1, false},
	    {"SIGQUIT", SIGQUIT, "loop { Graphics.update }\n", true, 0, 1, false},
	    {"SIGINT", SIGINT, "loop { Graphics.update }\n", true, 0, 1, false},
	    {"save after a second", SIGTERM,
	     "begin\n"
	     "  loop { Graphics.update }\n"
	     "rescue SystemExit\n"
	     "  sleep 1\n"
	     "  save_data({'gold' => 7}, 'Save01.zdat')\n"
	     "end\n",
	     true, 1, 2, true},
	    {"exit swallowed", SIGTERM,
	     "loop do\n"
	     "  begin\n"
	     "    Graphics.update\n"
	     "  rescue SystemExit\n"
	     "  end\n"
	     "end\n",
	     false, 2.5, 5, false},
	    {"long ensure", SIGTERM,
	     "begin\n"
	     "  loop { Graphics.update }\n"
	     "ensure\n"
	     "  sleep 30\n"
	     "end\n",
	     false, 2.5, 5, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		fs::remove(dir / "Save01.zdat");
		writeLoopingGame("[Game]\nDisableAudio=1\n", c.loop);
		stopSignal = c.signal;
		const RunResult r = run(300, {}, "script running");
		ASSERT_TRUE(r.exited) << r.out;
		EXPECT_EQ(r.status, 0) << r.out;
		EXPECT_TRUE(r.aliveAtSignal) << r.out;
		EXPECT_GE(r.stopSeconds, c.minSeconds);
		EXPECT_LT(r.stopSeconds, c.maxSeconds);
		EXPECT_EQ(r.out.find("SignalException"), std::string::npos) << r.out;
		EXPECT_EQ(r.out.find("did not stop in time") == std::string::npos, c.polite) << r.out;
		EXPECT_EQ(fs::exists(dir / "Save01.zdat"), c.saves);
	}
}

// A stop request while Graphics.play_movie runs ends the game once the movie is over: a skippable
// movie ends at once, one that cannot be skipped plays to its end, and a game that plays movies
// in a loop ends as well.
TEST_F(Process, StopRequestsDuringAMovieEndTheGame)
{
	WebmClip clip;
	clip.seconds = 3;
	clip.sound = true;
	fs::create_directories(dir / "Movies");
	ASSERT_TRUE(makeWebm(clip, (dir / "Movies/long.webm").string()));
	struct Case
	{
		const char *name;
		int signal;
		const char *script;
		double movieLeft; // seconds of movie that still play after the signal
	};
	const char *once = "Graphics.play_movie('Movies/long')\nloop { Graphics.update }\n";
	const char *looped = "loop { Graphics.play_movie('Movies/long') }\n";
	const char *unskippable = "Graphics.play_movie('Movies/long', 64, 48, 'Long', false)\nloop { Graphics.update }\n";
	const char *unskippableLooped = "loop { Graphics.play_movie('Movies/long', 64, 48, 'Long', false) }\n";
	const Case cases[] = {
	    {"SIGTERM once", SIGTERM, once, 0},
	    {"SIGHUP once", SIGHUP, once, 0},
	    {"SIGTERM looped", SIGTERM, looped, 0},
	    {"SIGHUP looped", SIGHUP, looped, 0},
	    {"SIGINT looped", SIGINT, looped, 0},
	    {"SIGTERM unskippable", SIGTERM, unskippable, 2},
	    {"SIGHUP unskippable looped", SIGHUP, unskippableLooped, 2},
	};
	signalAfterTextMs = 1000;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		writeGame("[Game]\n", std::string("puts 'script running'\n$stdout.flush\n") + c.script);
		stopSignal = c.signal;
		const RunResult r = run(0, {}, "script running");
		ASSERT_TRUE(r.exited) << r.out;
		EXPECT_EQ(r.status, 0) << r.out;
		EXPECT_TRUE(r.aliveAtSignal) << r.out;
		EXPECT_GT(r.stopSeconds, c.movieLeft * 0.75);
		EXPECT_LT(r.stopSeconds, c.movieLeft + 1.0);
		EXPECT_EQ(r.out.find("did not stop in time"), std::string::npos) << r.out;
		EXPECT_EQ(r.out.find("SignalException"), std::string::npos) << r.out;
	}
}

// A child forked from a script has no render thread: its frames would wait for ever.
TEST_F(Process, GraphicsInAForkedChildRaises)
{
	writeGame("[Game]\nDisableAudio=1\n", "Graphics.update\n"
	                                      "pid = fork do\n"
	                                      "  begin\n"
	                                      "    Graphics.update\n"
	                                      "    puts 'child: updated'\n"
	                                      "  rescue Exception => e\n"
	                                      "    puts \"child: #{e.message}\"\n"
	                                      "  end\n"
	                                      "  $stdout.flush\n"
	                                      "  exit!(0)\n"
	                                      "end\n"
	                                      "Process.wait(pid)\n"
	                                      "Graphics.update\n"
	                                      "puts 'parent: updated'\n");
	const RunResult r = run(-1);
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_NE(r.out.find("child: Graphics cannot be used in a forked process."), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("parent: updated"), std::string::npos) << r.out;
}

// A window size the display cannot have falls back to the version's own size.
TEST_F(Process, OversizedWindowFallsBackToTheDefaultSize)
{
	writeGame("[Game]\nZEPHVersion=2\nWindowWidth=30000\nWindowHeight=20000\nDisableAudio=1\n",
	          "puts \"played #{Graphics.width}x#{Graphics.height}\"\n");
	const RunResult r = run(-1);
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_NE(r.out.find("\xA1\xF9 A window of 30000x20000 is not possible"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("using 544x416."), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("played 544x416"), std::string::npos) << r.out;
}

} // namespace

namespace
{

// Named pipes in place of game files. Opening a pipe for reading waits until someone writes to
// it, so a runtime that opens one before looking at it never ends (the run kills it after its
// limit and fails).
struct PipeStart
{
	const char *label;
	const char *ini;
	const char *pipe; // made in the game folder after the game
	const char *expected;
	int status;
};

void PrintTo(const PipeStart &c, std::ostream *os) { *os << c.label; }

class PipeAtStart : public Process, public ::testing::WithParamInterface<PipeStart>
{
};

TEST_P(PipeAtStart, IsRefusedByName)
{
	const PipeStart &c = GetParam();
	writeGame(c.ini, "puts 'script running'\n");
	fs::remove(dir / c.pipe);
	fs::create_directories((dir / c.pipe).parent_path());
	ASSERT_EQ(mkfifo((dir / c.pipe).c_str(), 0600), 0);
	const RunResult r = run(-1);
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, c.status) << r.out;
	EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PipeAtStart,
    ::testing::Values(PipeStart{"ini", "", "zeph.ini", "Unable to find configure or failed to load configure.", 1},
                      PipeStart{"scripts", "[Game]\nZEPHVersion=3\nScripts=Data/Pipe.kqdata\n", "Data/Pipe.kqdata",
                                "Failed to read script data: Not a regular file: Data/Pipe.kqdata", 1},
                      PipeStart{
                          "scripts-native", "[Game]\nZEPHVersion=3\nScripts=Data/Pipe.kqdata\nNativeFilesystem=1\n",
                          "Data/Pipe.kqdata", "Failed to read script data: Not a regular file: Data/Pipe.kqdata", 1},
                      PipeStart{"archive", "[Game]\nZEPHVersion=1\n", "zeph.zephad",
                                "Failed to mount zeph.zephad: not a regular file", 0},
                      PipeStart{"pack", "[Game]\nZEPHVersion=3\nResourcesPack=Pack.zip\n", "Pack.zip",
                                "Failed to mount Pack.zip: not a regular file", 0},
                      PipeStart{"fonts", "[Game]\nZEPHVersion=3\n", "Fonts/Pipe.ttf",
                                "Failed to open font Fonts/Pipe.ttf: Not a regular file: Fonts/Pipe.ttf", 0}),
    [](const ::testing::TestParamInfo<PipeStart> &info) {
	    std::string name = info.param.label;
	    std::replace(name.begin(), name.end(), '-', '_');
	    return name;
    });

// Every reader a script reaches, in both file modes: each pipe is refused at once, by name, and the
// game goes on to the next.
struct FileMode
{
	const char *label;
	const char *iniLine;
};

void PrintTo(const FileMode &m, std::ostream *os) { *os << m.label; }

class PipeInGame : public Process, public ::testing::WithParamInterface<FileMode>
{
};

TEST_P(PipeInGame, EveryReaderRefusesItByName)
{
	writeGame(std::string("[Game]\nZEPHVersion=3\n") + GetParam().iniLine,
	          "def try(label)\n"
	          "  yield\n"
	          "  puts \"#{label}: no error\"\n"
	          "rescue Exception => e\n"
	          "  puts \"#{label}: #{e.message}\"\n"
	          "end\n"
	          "try('bitmap') { Bitmap.new('Graphics/Pipe') }\n"
	          "try('se') { Audio.se_play('Audio/SE/Pipe') }\n"
	          "try('bgm') { Audio.bgm_play('Audio/BGM/Pipe') }\n"
	          "try('movie') { Graphics.play_movie('Movies/Pipe') }\n"
	          "try('data') { load_data('Data/Pipe.kwdata') }\n"
	          "try('text') { Bitmap.new(32, 32).draw_text(0, 0, 32, 32, 'A') }\n"
	          "Runtime.add_path('Pipe.zip')\n"
	          "puts 'all tried'\n");
	for (const char *pipe : {"Graphics/Pipe.png", "Audio/SE/Pipe.ogg", "Audio/BGM/Pipe.ogg", "Movies/Pipe.webm",
	                         "Data/Pipe.kwdata", "Fonts/Default.ttf", "Pipe.zip"})
	{
		fs::create_directories((dir / pipe).parent_path());
		ASSERT_EQ(mkfifo((dir / pipe).c_str(), 0600), 0) << pipe;
	}
	const RunResult r = run(-1);
	ASSERT_TRUE(r.exited) << r.out;
	EXPECT_EQ(r.status, 0) << r.out;
	for (const char *line :
	     {"bitmap: Not a regular file: Graphics/Pipe.png", "se: Not a regular file: Audio/SE/Pipe.ogg",
	      "bgm: Not a regular file: Audio/BGM/Pipe.ogg", "data: Not a regular file: Data/Pipe.kwdata",
	      "text: Cannot open the default font Fonts/Default.ttf: Not a regular file: Fonts/Default.ttf", "all tried"})
		EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
	// Native mode mounts nothing.
	if (!*GetParam().iniLine)
	{
		EXPECT_NE(r.out.find("Failed to mount Pipe.zip: not a regular file"), std::string::npos) << r.out;
	}
	// A movie that cannot play raises nothing; the log names it.
	EXPECT_NE(r.out.find("movie: no error"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("Not a regular file: Movies/Pipe.webm"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Files, PipeInGame,
                         ::testing::Values(FileMode{"archive", ""}, FileMode{"native", "NativeFilesystem=1\n"}),
                         [](const ::testing::TestParamInfo<FileMode> &info) { return std::string(info.param.label); });

} // namespace
