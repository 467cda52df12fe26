// The movie loop on its own: a movie plays to its end, Escape or a quit request skips a skippable
// movie, a movie that cannot be skipped plays on, and a quit request is handed back either way.
#include "core/video/MoviePlayer.h"
#include "support/TempDir.h"
#include "support/VideoFixtures.h"

#include <SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

class MovieLoop : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO), 0) << SDL_GetError();
		// The GL driver stays loaded to the end of the process, as the game window keeps it in the
		// game: unloaded with the movie's window, what it never frees would count as leaks.
		SDL_GL_LoadLibrary(nullptr);
		WebmClip clip;
		clip.seconds = 1;
		clip.sound = true;
		ASSERT_TRUE(makeWebm(clip, (dir.path() / "movie.webm").string()));
		stream = SDL_RWFromFile((dir.path() / "movie.webm").c_str(), "rb");
		ASSERT_NE(stream, nullptr);
		config.title = "Game";
	}
	void TearDown() override
	{
		if (stream)
			SDL_RWclose(stream);
	}

	// Plays with `event` pushed shortly after the start; the seconds it took and whether the
	// player handed a quit request back.
	std::pair<double, bool> playWith(bool skippable, Uint32 type, SDL_Keycode key = 0)
	{
		MoviePlayer movie(config);
		EXPECT_TRUE(movie.open(stream, 128, 96, nullptr));
		std::thread pusher([&] {
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
			SDL_Event e;
			SDL_zero(e);
			e.type = type;
			e.key.keysym.sym = key;
			SDL_PushEvent(&e);
		});
		const auto start = std::chrono::steady_clock::now();
		const bool quit = movie.play(skippable);
		const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		pusher.join();
		movie.close();
		return {took, quit};
	}

	TempDir dir{"zeph-movie"};
	SDL_RWops *stream = nullptr;
	GameConfig config;
};

// A quit request (what a signal becomes) skips the movie and still ends the game afterwards.
TEST_F(MovieLoop, EscapeAndQuitSkipASkippableMovie)
{
	auto [took, quit] = playWith(true, SDL_KEYDOWN, SDLK_ESCAPE);
	EXPECT_LT(took, 0.7);
	EXPECT_FALSE(quit);
	SDL_RWseek(stream, 0, RW_SEEK_SET);
	std::tie(took, quit) = playWith(true, SDL_QUIT);
	EXPECT_LT(took, 0.7);
	EXPECT_TRUE(quit);
}

TEST_F(MovieLoop, MovieThatCannotBeSkippedPlaysOnAndPassesTheQuitOn)
{
	auto [took, quit] = playWith(false, SDL_KEYDOWN, SDLK_ESCAPE);
	EXPECT_GT(took, 0.9);
	EXPECT_LT(took, 5);
	EXPECT_FALSE(quit);
	std::tie(took, quit) = playWith(false, SDL_QUIT);
	EXPECT_GT(took, 0.9);
	EXPECT_TRUE(quit);
}

TEST_F(MovieLoop, WithoutASoundDeviceTheMoviePlaysSilently)
{
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	const auto [took, quit] = playWith(false, SDL_USEREVENT);
	EXPECT_GT(took, 0.9);
	EXPECT_LT(took, 5);
	EXPECT_FALSE(quit);
}

TEST_F(MovieLoop, FileThatIsNotAMovieDoesNotOpen)
{
	SDL_RWops *text = SDL_RWFromConstMem("hello", 5);
	MoviePlayer movie(config);
	EXPECT_FALSE(movie.open(text, 64, 64, "x"));
	movie.close();
	SDL_RWclose(text);
}

} // namespace
