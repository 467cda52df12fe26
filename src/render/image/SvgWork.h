#pragma once
// How much work the image library's SVG rasteriser would do for a drawing, reckoned from its text
// before anything is rasterised. That rasteriser passes every row of the canvas for each shape,
// and for each row every edge that crosses it, sub-sampled; strokes become outlines of every
// segment, and dashes an outline each. A dashed line of millions of dashes, or thousands of shapes
// on a large canvas, would take minutes. The reckoning errs on the large side: transforms count
// with their largest stretch, curves with the segments their size asks for, every shape as filled
// and stroked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SvgWork
{
	int64_t shapes = 0;
	// <svg> elements: the rasteriser lets an inner one set the attributes of the whole drawing,
	// which the reckoning does not follow, so a drawing of more than one is refused.
	int64_t svgElements = 0;
	double rows = 0;     // canvas rows passed, all shapes together
	double edges = 0;    // edges made, dashes included
	double edgeRows = 0; // rows that the edges cross
	double dashes = 0;
	// The work in units of one edge crossing one row.
	double units() const { return edgeRows + edges + rows / 16; }
};

SvgWork estimateSvgWork(std::string_view text, int maxSize);

// The most work a drawing may ask for: about half a second of rasterising.
inline constexpr double SvgWorkLimit = 1e6;

// Why the drawing is refused, or nothing when its work is within the limit.
std::optional<std::string> svgWorkRefusal(std::string_view text, int maxSize);
