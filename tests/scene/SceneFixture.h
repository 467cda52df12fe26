#pragma once
// A screen scene on a real GL context, with what bitmaps need, for the tests of the drawables:
// frames are composed by the screen scene and read back from its front buffer.
#include "render/bitmap/Bitmap.h"
#include "render/screen/ScreenScene.h"
#include "support/DrawingEngine.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct Pixel
{
	int r, g, b, a;
	bool operator==(const Pixel &o) const = default;
};
std::ostream &operator<<(std::ostream &out, const Pixel &p);

class SceneFixture : public ::testing::Test
{
protected:
	static constexpr int W = 256, H = 256;

	// Screen of W x H; `version` is the API version the test runs under. Without `vertexArrays`
	// the engine draws as on a driver that has no vertex array objects.
	void startEngine(int version = 1, GLTestContext::Profile profile = GLTestContext::Desktop,
	                 bool vertexArrays = true);
	void TearDown() override;

	// One frame of the screen scene; the image is read back in full.
	void frame();
	Pixel at(int x, int y) const;
	// How many pixels of the frame are `p`, and the box that holds them all (empty when none).
	int count(const Pixel &p, IntRect *box = nullptr) const;

	// An opaque bitmap of one colour (0..255 components).
	std::unique_ptr<Bitmap> solid(int w, int h, Pixel color);

	std::unique_ptr<DrawingEngine> engine;
	std::unique_ptr<ScreenScene> screen;
	std::vector<uint8_t> image;
};

inline constexpr Pixel Black{0, 0, 0, 255};
inline constexpr Pixel Red{255, 0, 0, 255};
inline constexpr Pixel Green{0, 255, 0, 255};
inline constexpr Pixel Blue{0, 0, 255, 255};
