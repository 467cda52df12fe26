#include "render/image/SvgWork.h"

#include "render/image/ImageLoad.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

namespace
{
std::string svg(int side, const std::string &body, const std::string &extra = "")
{
	return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) + "\" height=\"" +
	       std::to_string(side) + "\"" + extra + ">" + body + "</svg>";
}

std::string repeat(int n, std::string (*each)(int))
{
	std::string all;
	for (int i = 0; i < n; ++i)
		all += each(i);
	return all;
}

std::string smallRect(int i)
{
	return "<rect x=\"" + std::to_string(i % 500) + "\" y=\"" + std::to_string(i % 400) +
	       "\" width=\"5\" height=\"5\"/>";
}

// Long segments back and forth across the canvas: each crosses hundreds of rows.
std::string zigzag(int i) { return "L" + std::to_string(i * 37 % 1000) + " " + std::to_string(i * 91 % 1000); }

std::string curve(int i)
{
	return "C" + std::to_string(i % 3) + " 1 " + std::to_string(i % 5) + " 0 " + std::to_string(i % 7) + " 1";
}

std::string dot(int i)
{
	return "<circle cx=\"" + std::to_string(i % 64) + "\" cy=\"" + std::to_string(i / 64 % 64) + "\" r=\"0.5\"/>";
}

struct Drawing
{
	const char *label;
	std::string text;
};

void PrintTo(const Drawing &d, std::ostream *os) { *os << d.label; }

struct Loaded
{
	SDL_Surface *surface;
	std::string error;
	double seconds;
	long addedKb;
};

Loaded load(const std::string &text)
{
	SDL_RWops *ops = SDL_RWFromConstMem(text.data(), int(text.size()));
	Loaded l{};
	rusage before{}, after{};
	getrusage(RUSAGE_SELF, &before);
	const auto start = std::chrono::steady_clock::now();
	bool tooLarge = false;
	SDL_ClearError();
	l.surface = loadImage(*ops, "svg", 16384, tooLarge);
	l.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	getrusage(RUSAGE_SELF, &after);
	l.addedKb = after.ru_maxrss - before.ru_maxrss;
	l.error = SDL_GetError();
	SDL_RWclose(ops);
	return l;
}

class CostlySvg : public testing::TestWithParam<Drawing>
{
};

// Each would keep the rasteriser busy for seconds (20,000 shapes on 4000 rows, 3,000 curves each
// stretched over the canvas, a line of 50,000 dashes) to hours (the dashes of 9,000,000 pixels, a
// path of 200,000 segments across the canvas).
TEST_P(CostlySvg, IsRefusedBeforeItIsDrawn)
{
	const Loaded l = load(GetParam().text);
	EXPECT_EQ(l.surface, nullptr);
	SDL_FreeSurface(l.surface);
	EXPECT_EQ(l.error.substr(0, 15), "SVG drawing of ") << l.error;
	EXPECT_NE(l.error.find("too much work to draw"), std::string::npos) << l.error;
	EXPECT_LT(l.seconds, 1.0);
	EXPECT_LT(l.addedKb, 256 * 1024) << "kB more at the peak";
}

const std::string Dashed = " stroke=\"red\" stroke-dasharray=\".1\"";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Drawings, CostlySvg,
    testing::Values(Drawing{"dashHang", "<svg width=\"9\" height=\"9\"><path d=\"M0 0H9e6\"" + Dashed + "/></svg>"},
                    Drawing{"dashLine10k", svg(100, "<path d=\"M0 0H10000\"" + Dashed + "/>")},
                    Drawing{"dashRelative", svg(9, "<path d=\"m0 0h9e6\"" + Dashed + "/>")},
                    Drawing{"dashInherited", svg(9, "<g stroke=\"red\" stroke-dasharray=\".1\"><g><path d=\"M0 0H9e6\"/></g></g>")},
                    Drawing{"dashStyle", svg(9, "<path d=\"M0 0H9e6\" style=\"fill:none; stroke:red;stroke-dasharray: .1\"/>")},
                    Drawing{"dashLine", svg(9, "<line x1=\"0\" y1=\"0\" x2=\"9e6\" y2=\"0\"" + Dashed + "/>")},
                    Drawing{"dashPolyline", svg(9, "<polyline points=\"0,0 9e6,0\"" + Dashed + "/>")},
                    Drawing{"quoteOverTag", "<svg width=\"9\" height=\"9-><path d=\"M0 0H9e6\"" + Dashed + "/></svg>"},
                    Drawing{"commentCutShort", svg(9, "<!-- a > b <path d=\"M0 0H9e6\"" + Dashed + "/> -->")},
                    Drawing{"strayCharacters", svg(9, "<path d=\"M0 0\x02\x02H9e6\"" + Dashed + "/>")},
                    Drawing{"strayEndTag", svg(9, "<g stroke=\"red\" stroke-dasharray=\".1\"></x><path d=\"M0 0H9e6\"/></g>")},
                    Drawing{"styleTwice", svg(9, "<path d=\"M0 0H9e6\" style=\"stroke:red;stroke-dasharray:10;stroke-dasharray:.1\"/>")},
                    Drawing{"styleSheet", svg(9, "<style>.a { stroke: red; stroke-dasharray: .1 }</style><path class=\"a\" d=\"M0 0H9e6\"/>")},
                    Drawing{"dashItemTail", "<svg width=\"9\"height=\"9\"stroke-dasharray=\"1H9e6><path d=\"M0 0H9e6\"stroke=\">"},
                    Drawing{"dashUnknownUnit", svg(9, "<path d=\"M0 0H9e6\" stroke=\"red\" stroke-dasharray=\"1x9e6\"/>")},
                    Drawing{"dashPastEighth", svg(9, "<path d=\"M0 0H9e6\" stroke=\"red\" stroke-dasharray=\"1 1 1 1 1 1 1 1 9e9\"/>")},
                    Drawing{"dashLongItem", svg(9, "<path d=\"M0 0H9e6\" stroke=\"red\" stroke-dasharray=\"1." + std::string(70, '0') + "1e9\"/>")},
                    Drawing{"dashPercentOfBox", svg(9, "<path d=\"M0 0H10\" stroke=\"red\" stroke-dasharray=\"1%\"/>", " viewBox=\"0 0 .001 .001\"")},
                    Drawing{"dashPercentBeside", svg(9, "<path d=\"M0 0H1000\" stroke=\"red\" stroke-dasharray=\"50% .01\"/>")},
                    Drawing{"dashStretched", svg(500, "<g transform=\"scale(1000,0.001)\"><path d=\"M0 0H1e6\" stroke=\"red\" stroke-dasharray=\"1\"/></g>")},
                    Drawing{"shapes20k", svg(4000, repeat(20000, smallRect))},
                    Drawing{"segments200k", svg(1000, "<path d=\"M0 0" + repeat(200000, zigzag) + "\"/>")},
                    Drawing{"curvesScaled", svg(1000, "<g transform=\"matrix(1000 0 0 1000 0 0)\"><path d=\"M0 0" + repeat(3000, curve) + "\"/></g>")},
                    Drawing{"curvesViewBox", svg(1000, "<path d=\"M0 0" + repeat(3000, curve) + "\"/>", " viewBox=\"0 0 1 1\"")}),
    [](const testing::TestParamInfo<Drawing> &info) { return std::string(info.param.label); });
// clang-format on

// An inner <svg> element hands the rasteriser attributes the reckoning would not see (here a
// dash pattern over a line of 9,000,000 pixels).
TEST(SvgWork, DrawingOfSeveralSvgElementsIsRefused)
{
	const Loaded l = load("<svg><svg width=\"9\" stroke-dasharray=\"1 0\" height=\"9\"><path d=\"M0 0H9e6\" "
	                      "stroke=\"red\"/></svg></svg>");
	EXPECT_EQ(l.surface, nullptr);
	SDL_FreeSurface(l.surface);
	EXPECT_EQ(l.error, "SVG drawing of 2 <svg> elements: only one is drawn");
	EXPECT_LT(l.seconds, 1.0);
}

class OrdinarySvg : public testing::TestWithParam<Drawing>
{
};

TEST_P(OrdinarySvg, IsDrawn)
{
	const Loaded l = load(GetParam().text);
	ASSERT_NE(l.surface, nullptr) << l.error;
	EXPECT_GT(l.surface->w, 0);
	SDL_FreeSurface(l.surface);
	EXPECT_LT(l.seconds, 1.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Drawings, OrdinarySvg,
    testing::Values(Drawing{"icon", svg(256, "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#fc0\" stroke=\"#000\"/>"
                                             "<path d=\"M8 9a1 1 0 1 1 0 .1M16 9a1 1 0 1 1 0 .1M7 14q5 5 10 0\" stroke=\"#000\" "
                                             "fill=\"none\" stroke-linecap=\"round\"/>", " viewBox=\"0 0 24 24\"")},
                    Drawing{"dashes1000", svg(9, "<path d=\"M0 0H100\"" + Dashed + "/>")},
                    Drawing{"dots4096", svg(64, repeat(4096, dot))},
                    Drawing{"shapes5000", svg(500, repeat(5000, smallRect))},
                    Drawing{"segments2000", svg(500, "<path d=\"M0 0" + repeat(2000, zigzag) + "\"/>")},
                    Drawing{"dashPercent", svg(100, "<path d=\"M0 0H100\" stroke=\"red\" stroke-dasharray=\"5% 1%,2\"/>")},
                    Drawing{"commented", svg(9, "<!-- <path d=\"M0 0H9e6\"" + Dashed + "/> -->")}),
    [](const testing::TestParamInfo<Drawing> &info) { return std::string(info.param.label); });
// clang-format on

// What a shape asks for grows with what makes the rasteriser work: the canvas rows it passes, a
// stroke, a transform that enlarges it.
TEST(SvgWork, GrowsWithRowsStrokesAndStretch)
{
	const std::string path = "<path d=\"M0 0L50 50L0 50Z\"";
	const double plain = estimateSvgWork(svg(100, path + "/>"), 16384).units();
	EXPECT_GT(estimateSvgWork(svg(1000, path + "/>"), 16384).units(), plain);
	EXPECT_GT(estimateSvgWork(svg(100, path + " stroke=\"red\"/>"), 16384).units(), plain);
	EXPECT_EQ(estimateSvgWork(svg(100, path + " stroke=\"none\"/>"), 16384).units(), plain);
	EXPECT_GT(estimateSvgWork(svg(100, "<g transform=\"translate(1 1) scale(40)\">" + path + "/></g>"), 16384).units(),
	          plain);
	EXPECT_EQ(estimateSvgWork(svg(100, "<g transform=\"rotate(30)\">" + path + "/></g>"), 16384).units(), plain);
	const SvgWork two = estimateSvgWork(svg(100, path + "/>" + path + "/>"), 16384);
	EXPECT_EQ(two.shapes, 2);
	EXPECT_DOUBLE_EQ(two.units(), 2 * plain);
}
} // namespace
