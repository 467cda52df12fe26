#include "core/EngineState.h"

#include "core/GameConfig.h"
#include "core/ThreadBridge.h"
#include "core/base/Exception.h"
#include "core/base/ScriptInterrupt.h"
#include "filesystem/FileSystem.h"
#include "render/bitmap/Bitmap.h"
#include "render/frame/Graphics.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/QuadIndexBuffer.h"
#include "render/gl/TargetPool.h"
#include "render/value/Color.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{

class EngineStateServices : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(ctx.ok()) << ctx.error();
		cache = std::make_unique<GLStateCache>(Vec2i{64, 64});
		state = std::make_unique<EngineState>();
		state->parts.glState = cache.get();
	}

	// The state goes first, while the cache it points to and the GL context that owns its textures
	// still exist.
	void TearDown() override { state.reset(); }

	Vec2i boundTextureSize()
	{
		auto getLevel =
		    (void(APIENTRYP)(GLenum, GLint, GLenum, GLint *))SDL_GL_GetProcAddress("glGetTexLevelParameteriv");
		GLint w = 0, h = 0;
		getLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
		getLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
		return Vec2i{w, h};
	}

	GLTestContext ctx;
	std::unique_ptr<GLStateCache> cache;
	std::unique_ptr<EngineState> state;
};

} // namespace

// Each side grows on its own to the next power of two that fits. 300 x 40 turns 128 x 64 into 512
// x 64; 100 x 100 then raises only the height, to 128, and the width stays at 512.
TEST_F(EngineStateServices, UploadTextureGrowsByPowersOfTwoPerSide)
{
	state->bindUploadTexture();
	EXPECT_EQ(boundTextureSize(), (Vec2i{128, 64}));

	EXPECT_EQ(state->ensureUploadTextureSize(300, 40), (Vec2i{512, 64}));
	EXPECT_EQ(state->ensureUploadTextureSize(100, 100), (Vec2i{512, 128}));
	EXPECT_EQ(state->ensureUploadTextureSize(10, 10), (Vec2i{512, 128})); // never shrinks
	state->bindUploadTexture();
	EXPECT_EQ(boundTextureSize(), (Vec2i{512, 128}));

	// A text wider than the driver allows gets the largest texture there is, not a failed one.
	const int max = cache->maxTextureSize;
	// Only the side that asks for too much is capped; the height keeps the 128 it had already
	// reached.
	EXPECT_EQ(state->ensureUploadTextureSize(max + 1, 1), (Vec2i{max, 128}));
	EXPECT_EQ(state->ensureUploadTextureSize(1 << 30, 1 << 30), (Vec2i{max, max}));
}

TEST_F(EngineStateServices, ScratchTargetGrowsInPlace)
{
	PooledTarget &first = state->scratchTarget(10, 10);
	EXPECT_EQ(first.width, 128);
	EXPECT_EQ(first.height, 64);
	// Copied out before the second call, so that growing the target can't change the values it is
	// compared with.
	const GLuint texture = first.texture, framebuffer = first.framebuffer;

	PooledTarget &grown = state->scratchTarget(200, 10);
	EXPECT_EQ(grown.width, 256);
	EXPECT_EQ(grown.height, 64);
	EXPECT_EQ(grown.texture, texture);
	EXPECT_EQ(grown.framebuffer, framebuffer);
	// Confirms that the texture's storage was really enlarged, and not just the width kept in the
	// struct.
	gl.BindTexture(GL_TEXTURE_2D, grown.texture);
	EXPECT_EQ(boundTextureSize(), (Vec2i{256, 64}));

	EXPECT_EQ(state->scratchTarget(cache->maxTextureSize * 2, 1).width, cache->maxTextureSize);
}

// There is a single slot for a kept target. Acquiring the same size takes the target out of it, so
// a second request must create a new one; otherwise two owners would draw into one texture.
TEST_F(EngineStateServices, KeptAtlasTargetIsHandedOutOnce)
{
	PooledTarget a = state->acquireAtlasTarget(32, 16);
	state->releaseAtlasTarget(a);
	PooledTarget again = state->acquireAtlasTarget(32, 16);
	EXPECT_EQ(again.texture, a.texture);
	PooledTarget fresh = state->acquireAtlasTarget(32, 16);
	EXPECT_NE(fresh.texture, a.texture);
	EXPECT_EQ(fresh.width, 32);

	// A kept target of another size stays kept; releasing replaces (and deletes) it.
	state->releaseAtlasTarget(fresh);
	PooledTarget other = state->acquireAtlasTarget(8, 8);
	EXPECT_NE(other.texture, fresh.texture);
	state->releaseAtlasTarget(PooledTarget{}); // nothing to keep: ignored
	// Neither the 8 x 8 request nor the empty release touched the slot, so the 32 x 16 target
	// released earlier is still there.
	PooledTarget last = state->acquireAtlasTarget(32, 16);
	EXPECT_EQ(last.texture, fresh.texture);
	// An acquired target belongs to the caller. Three distinct textures are out at this point,
	// since again shares its texture with a and last with fresh, and each is destroyed once.
	last.destroy();
	again.destroy();
	other.destroy();
}

TEST(EngineState, CreationStampsCountUp)
{
	EngineState state;
	EXPECT_EQ(state.nextCreationStamp(), 0);
	EXPECT_EQ(state.nextCreationStamp(), 1);
	EXPECT_EQ(state.audio(), nullptr);
}

// An unknown version gives an empty string and not a null pointer, which std::string could not be
// built from.
TEST(EngineState, ArchiveExtensionByVersion)
{
	EXPECT_EQ(std::string(archiveExtension(1)), ".zephad");
	EXPECT_EQ(std::string(archiveExtension(2)), ".zeph2a");
	EXPECT_EQ(std::string(archiveExtension(3)), ".zeph3a");
	EXPECT_EQ(std::string(archiveExtension(0)), "");
	EXPECT_EQ(std::string(archiveExtension(4)), "");
}

// ---- the whole engine, built as the render thread builds it -------------------------------------

namespace
{

// A game folder in a fresh temporary directory, made the working directory while it lives.
class GameFolder
{
public:
	GameFolder()
	{
		char tmpl[] = "/tmp/zeph-engine-XXXXXX";
		dir = mkdtemp(tmpl);
		previous = std::filesystem::current_path();
		std::filesystem::current_path(dir);
	}
	// Step out of the folder before it is removed, so that the process keeps a valid working
	// directory.
	~GameFolder()
	{
		std::filesystem::current_path(previous);
		std::filesystem::remove_all(dir);
	}
	// The path is relative to the folder, and missing parents are created, so "Data/Map.txt" needs
	// no setup.
	void write(const std::string &path, const std::string &text)
	{
		const std::filesystem::path full = std::filesystem::path(dir) / path;
		std::filesystem::create_directories(full.parent_path());
		FILE *f = fopen(full.c_str(), "wb");
		fwrite(text.data(), 1, text.size(), f);
		fclose(f);
	}

	std::string dir;

private:
	std::filesystem::path previous;
};

// A ZIP file of stored (uncompressed) entries: the search path reads it like an archive.
std::string storedZip(const std::vector<std::pair<std::string, std::string>> &entries)
{
	std::string out, central;
	auto u16 = [](std::string &s, uint32_t v) { s += (char)(v & 0xff), s += (char)(v >> 8 & 0xff); };
	auto u32 = [&](std::string &s, uint32_t v) { u16(s, v & 0xffff), u16(s, v >> 16); };
	for (const auto &[name, data] : entries)
	{
		const uint32_t crc = (uint32_t)crc32(0, (const Bytef *)data.data(), (uInt)data.size());
		const uint32_t offset = (uint32_t)out.size();
		u32(out, 0x04034b50), u16(out, 10), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0);
		u32(out, crc), u32(out, (uint32_t)data.size()), u32(out, (uint32_t)data.size());
		u16(out, (uint32_t)name.size()), u16(out, 0);
		out += name + data;
		u32(central, 0x02014b50), u16(central, 20), u16(central, 10), u16(central, 0), u16(central, 0);
		u16(central, 0), u16(central, 0), u32(central, crc), u32(central, (uint32_t)data.size());
		u32(central, (uint32_t)data.size()), u16(central, (uint32_t)name.size()), u16(central, 0);
		u16(central, 0), u16(central, 0), u16(central, 0), u32(central, 0), u32(central, offset);
		central += name;
	}
	const uint32_t centralOffset = (uint32_t)out.size();
	out += central;
	u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, (uint32_t)entries.size());
	u16(out, (uint32_t)entries.size()), u32(out, (uint32_t)central.size()), u32(out, centralOffset), u16(out, 0);
	return out;
}

// The 100 x 80 window matches no version's screen size, so the scissor checks can tell which of
// the two the engine used. The executable name gives the archive its base name, as in
// "Game.zeph3a".
GameConfig configFor(int version)
{
	GameConfig config;
	config.version = version;
	config.executableName = "Game";
	config.argv0 = "/tmp/Game";
	config.windowWidth = 100;
	config.windowHeight = 80;
	return config;
}

class EngineBuild : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(ctx.ok()) << ctx.error(); }
	// Runs before the members are destroyed, so the engine is torn down while the GL context and
	// game folder still exist. It also runs after a test that has already destroyed its engine, so
	// a repeated call must do no harm.
	void TearDown() override { destroyEngineState(); }

	GLTestContext ctx;
	GameFolder folder;
};

} // namespace

TEST_F(EngineBuild, BuildsEveryPartInOrderAndTearsDown)
{
	folder.write("Data/Map.txt", "map");
	ThreadBridge bridge(nullptr, "/tmp/Game", ctx.sdlWindow(), nullptr, 60, configFor(2));
	createEngineState(bridge);
	ASSERT_NE(g_state, nullptr);
	EXPECT_EQ(g_apiVersion, 2);
	EngineState::Parts &parts = g_state->parts;
	EXPECT_EQ(parts.threadBridge, &bridge);
	EXPECT_EQ(parts.config, &bridge.config);
	EXPECT_EQ(parts.window, ctx.sdlWindow());
	for (const void *part :
	     {(const void *)parts.fileSystem, (const void *)parts.glState, (const void *)parts.shaders,
	      (const void *)parts.targetPool, (const void *)parts.globalQuad, (const void *)parts.fontCache,
	      (const void *)parts.input, (const void *)parts.defaultFont, (const void *)parts.placeholderBitmap})
		EXPECT_NE(part, nullptr);
	EXPECT_EQ(g_state->placeholderBitmap().width(), 16);
	const Color corner = g_state->placeholderBitmap().getPixel(15, 15);
	EXPECT_EQ(corner.red(), 255);
	EXPECT_EQ(corner.alpha(), 255);
	// A reset disposes the scripts' objects, never the engine's placeholder.
	g_state->graphics().reset();
	EXPECT_FALSE(g_state->placeholderBitmap().isDisposed());
	EXPECT_EQ(parts.audio, nullptr);
	EXPECT_EQ(parts.scriptData, nullptr);

	// The scissor box is the version's screen, not the configured window.
	EXPECT_EQ(g_state->glState().scissorBox.get(), (IntRect{0, 0, 544, 416}));
	// The game folder is mounted: loose files are found without an archive.
	EXPECT_TRUE(g_state->fileSystem().exists("Data/Map.txt"));
	EXPECT_TRUE(QuadIndexBuffer::hasShared());

	destroyEngineState();
	EXPECT_EQ(g_state, nullptr);
	EXPECT_FALSE(QuadIndexBuffer::hasShared());
}

// Three sources are searched as one tree. Only the archive with version 3's extension is mounted,
// and the pack's contents appear at the root, so Extra/Pack.txt is found as "Pack.txt".
TEST_F(EngineBuild, MountsTheArchiveOfItsVersionTheFolderAndThePack)
{
	folder.write("Game.zeph3a", storedZip({{"Data/Packed.txt", "in the archive"}}));
	folder.write("Game.zephad", storedZip({{"Data/OtherVersion.txt", "not this version's"}}));
	folder.write("Loose.txt", "in the folder");
	folder.write("Extra/Pack.txt", "in the pack");
	GameConfig config = configFor(3);
	config.resourcesPack = "Extra";
	ThreadBridge bridge(nullptr, "/tmp/Game", ctx.sdlWindow(), nullptr, 60, config);
	createEngineState(bridge);
	FileSystem &files = g_state->fileSystem();
	EXPECT_TRUE(files.exists("Data/Packed.txt"));
	EXPECT_FALSE(files.exists("Data/OtherVersion.txt"));
	EXPECT_TRUE(files.exists("Loose.txt"));
	EXPECT_TRUE(files.exists("Pack.txt"));
	EXPECT_EQ(g_state->glState().scissorBox.get(), (IntRect{0, 0, 544, 416}));
}

// The pack is optional: if it can't be mounted, the build carries on and yields a complete engine
// with version 1's 640 x 480 screen.
TEST_F(EngineBuild, AMissingResourcePackIsNoFailure)
{
	GameConfig config = configFor(1);
	config.resourcesPack = "NoSuchPack.zip";
	ThreadBridge bridge(nullptr, "/tmp/Game", ctx.sdlWindow(), nullptr, 60, config);
	EXPECT_NO_THROW(createEngineState(bridge));
	EXPECT_NE(g_state, nullptr);
	EXPECT_EQ(g_state->glState().scissorBox.get(), (IntRect{0, 0, 640, 480}));
}

TEST_F(EngineBuild, AFailedBuildLeavesNoEngineBehind)
{
	// A driver that compiles no shader: the first built-in program fails.
	auto compile = gl.CompileShader;
	gl.CompileShader = [](GLuint) {};
	ThreadBridge bridge(nullptr, "/tmp/Game", ctx.sdlWindow(), nullptr, 60, configFor(1));
	try
	{
		createEngineState(bridge);
		ADD_FAILURE() << "the build did not fail";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(std::string(e.message()).rfind("GLSL: An error occured while compiling vertex shader", 0), 0u)
		    << e.message();
	}
	gl.CompileShader = compile;
	EXPECT_EQ(g_state, nullptr);
	EXPECT_FALSE(QuadIndexBuffer::hasShared());

	// And the next attempt starts clean.
	createEngineState(bridge);
	EXPECT_NE(g_state, nullptr);
}

TEST(EngineCheckPoints, TerminateRaisesAtEveryCheckPointAfterTheRequest)
{
	GLTestContext ctx;
	ASSERT_TRUE(ctx.ok()) << ctx.error();
	ThreadBridge bridge(nullptr, "/tmp/Game", nullptr, nullptr, 60, configFor(1));
	TargetPool pool(1000000, 4096);
	EngineState state;
	state.parts.threadBridge = &bridge;
	state.parts.targetPool = &pool;

	EXPECT_NO_THROW(state.pollTerminate());
	EXPECT_FALSE(bridge.terminateAck.load());

	bridge.terminateRequest = true;
	for (int i = 0; i < 2; ++i)
	{
		try
		{
			state.pollTerminate();
			ADD_FAILURE() << "no interrupt at check point " << i;
		}
		catch (const ScriptInterrupt &s)
		{
			EXPECT_EQ(s.kind, ScriptInterrupt::Terminate);
		}
	}
	EXPECT_TRUE(bridge.terminateAck.load());
	EXPECT_TRUE(bridge.terminateRequest.load());
	// Shutting down: released targets are deleted, not kept.
	pool.release(pool.request(4, 4));
	EXPECT_EQ(pool.pooledCount(), 0u);
}

TEST(EngineCheckPoints, ResetRaisesOncePerRequest)
{
	ThreadBridge bridge(nullptr, "/tmp/Game", nullptr, nullptr, 60, configFor(1));
	EngineState state;
	state.parts.threadBridge = &bridge;
	EXPECT_NO_THROW(state.pollReset());
	bridge.resetRequest = true;
	try
	{
		state.pollReset();
		ADD_FAILURE() << "no reset interrupt";
	}
	catch (const ScriptInterrupt &s)
	{
		EXPECT_EQ(s.kind, ScriptInterrupt::Reset);
	}
	EXPECT_FALSE(bridge.resetRequest.load());
	EXPECT_NO_THROW(state.pollReset());
	// A reset request does not count as a terminate one.
	EXPECT_NO_THROW(state.pollTerminate());
}
