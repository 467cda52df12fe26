// The loader's branches depend on what the driver reports, which Mesa lets us change only before
// a context exists and only once per process: each case runs this binary again as a probe with the
// override variables set, and reads back what the loader chose.
#include "render/gl/GLFunctions.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

const char *orNone(const char *suffix) { return suffix ? (*suffix ? suffix : "core") : "none"; }

// In a probe process: make the requested context, print one line and leave before any test runs.
const bool probeRan = [] {
	const char *mode = getenv("ZEPH_GL_PROBE");
	if (!mode)
		return false;
	GLTestContext ctx(strcmp(mode, "es2") == 0 ? GLTestContext::ES2 : GLTestContext::Desktop);
	if (ctx.ok())
		printf("probe: es=%d major=%d fbo=%s blit=%d vao=%s npot=%d\n", gl.isGLES, gl.major,
		       orNone(gl.framebufferSuffix), gl.BlitFramebuffer != nullptr, orNone(gl.vertexArraySuffix),
		       gl.npotTextures);
	else
		// A refused driver must leave nothing callable behind.
		printf("probe: error %s%s\n", ctx.error(), gl.Clear || gl.GetString ? " (entry points left)" : "");
	fflush(stdout);
	_exit(0);
}();

// Runs the probe with `vars` added to the environment; returns its "probe: " line without the prefix.
std::string probe(const char *mode, std::vector<std::string> vars)
{
	std::vector<std::string> env;
	for (char **e = environ; *e; ++e)
		if (strncmp(*e, "MESA_", 5) != 0 && strncmp(*e, "ZEPH_GL_PROBE=", 14) != 0)
			env.emplace_back(*e);
	env.push_back(std::string("ZEPH_GL_PROBE=") + mode);
	for (std::string &v : vars)
		env.push_back(std::move(v));
	std::vector<char *> envp;
	for (std::string &v : env)
		envp.push_back(v.data());
	envp.push_back(nullptr);

	int fds[2];
	if (pipe(fds) != 0)
		return "pipe failed";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, fds[0]);
	char self[] = "/proc/self/exe";
	char *argv[] = {self, nullptr};
	pid_t pid = 0;
	int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
	posix_spawn_file_actions_destroy(&actions);
	close(fds[1]);
	if (rc != 0)
	{
		close(fds[0]);
		return "spawn failed";
	}
	std::string out;
	char buf[512];
	ssize_t n;
	while ((n = read(fds[0], buf, sizeof(buf))) > 0)
		out.append(buf, (size_t)n);
	close(fds[0]);
	int status = 0;
	waitpid(pid, &status, 0);

	size_t at = out.find("probe: ");
	if (at == std::string::npos)
		return "no probe line in: " + out;
	size_t end = out.find('\n', at);
	return out.substr(at + 7, end - at - 7);
}

} // namespace

TEST(GLLoader, BranchesFollowTheVersionAndExtensions)
{
	struct Case
	{
		const char *what;
		const char *mode;
		std::vector<std::string> vars;
		const char *expected;
	};
	const Case cases[] = {
	    {"desktop with core framebuffer objects", "desktop", {}, "es=0 major=4 fbo=core blit=1 vao=core npot=1"},
	    {"desktop 2.1 with the ARB extensions",
	     "desktop",
	     {"MESA_GL_VERSION_OVERRIDE=2.1"},
	     "es=0 major=2 fbo=core blit=1 vao=core npot=1"},
	    // Mesa keeps GL_EXT_framebuffer_blit whatever the override says, so the EXT branch is
	    // seen with its blit; the branch without one differs only in that test.
	    {"desktop 2.1 with only the EXT names",
	     "desktop",
	     {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"},
	     "es=0 major=2 fbo=EXT blit=1 vao=core npot=1"},
	    {"desktop 2.1 without vertex array objects",
	     "desktop",
	     {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_array_object"},
	     "es=0 major=2 fbo=core blit=1 vao=none npot=1"},
	    {"desktop 2.1 without framebuffer objects",
	     "desktop",
	     {"MESA_GL_VERSION_OVERRIDE=2.1",
	      "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object"},
	     "error No FBO support available"},
	    {"desktop 1.5", "desktop", {"MESA_GL_VERSION_OVERRIDE=1.5"}, "error At least OpenGL (ES) 2.0 is required."},
	    {"ES 2.0", "es2", {"MESA_GLES_VERSION_OVERRIDE=2.0"}, "es=1 major=2 fbo=core blit=0 vao=OES npot=1"},
	    {"ES 2.0 without npot textures",
	     "es2",
	     {"MESA_GLES_VERSION_OVERRIDE=2.0", "MESA_EXTENSION_OVERRIDE=-GL_OES_texture_npot -GL_OES_vertex_array_object"},
	     "es=1 major=2 fbo=core blit=0 vao=none npot=0"},
	    {"ES 3", "es2", {"MESA_GLES_VERSION_OVERRIDE=3.0"}, "es=1 major=3 fbo=core blit=1 vao=core npot=1"},
	    // What every ES test context of this suite is.
	    {"the ES test context", "es2", {}, "es=1 major=2 fbo=core blit=0 vao=OES npot=1"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(probe(c.mode, c.vars), c.expected) << c.what;
}

TEST(GLLoader, VersionStrings)
{
	struct Case
	{
		const char *text;
		bool ok, es;
		int major, minor;
	};
	const Case cases[] = {
	    {"4.5 (Compatibility Profile) Mesa 22.3.6", true, false, 4, 5},
	    {"2.1 Mesa 22.3.6", true, false, 2, 1},
	    {"OpenGL ES 2.0 Mesa 22.3.6", true, true, 2, 0},
	    {"OpenGL ES 3.2", true, true, 3, 2},
	    // A number, not a first character: 10 is not below 2.
	    {"10.0.1 Future", true, false, 10, 0},
	    {"1.5 Mesa", true, false, 1, 5},
	    {"OpenGL ES-CM 1.1", false, false, 0, 0},
	    {"OpenGL ES ", false, true, 0, 0},
	    {"", false, false, 0, 0},
	    {"Mesa 2.1", false, false, 0, 0},
	    {"2", false, false, 0, 0},
	    {"2.x", false, false, 0, 0},
	    {"99999999999999999999.1", false, false, 0, 0},
	};
	for (const Case &c : cases)
	{
		bool es = false;
		int major = 0, minor = 0;
		EXPECT_EQ(parseGLVersion(c.text, es, major, minor), c.ok) << c.text;
		if (!c.ok)
			continue;
		EXPECT_EQ(es, c.es) << c.text;
		EXPECT_EQ(major, c.major) << c.text;
		EXPECT_EQ(minor, c.minor) << c.text;
	}
}
