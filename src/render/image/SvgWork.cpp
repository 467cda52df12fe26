#include "render/image/SvgWork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;
// The rasteriser's flatness tolerance, in pixels.
constexpr double Tolerance = 0.25;

using Text = std::string_view;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// A number as the SVG grammar writes it ("-1.5e3", ".5.5" is two); false when none comes.
bool nextNumber(Text &t, double &value)
{
	size_t i = 0;
	while (i < t.size() && isSpace(t[i]))
		++i;
	const size_t begin = i;
	if (i < t.size() && (t[i] == '-' || t[i] == '+'))
		++i;
	bool digits = false;
	while (i < t.size() && isdigit(uint8_t(t[i])))
		++i, digits = true;
	if (i < t.size() && t[i] == '.')
		for (++i; i < t.size() && isdigit(uint8_t(t[i])); ++i)
			digits = true;
	if (!digits)
		return false;
	if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
	{
		size_t j = i + 1;
		if (j < t.size() && (t[j] == '-' || t[j] == '+'))
			++j;
		if (j < t.size() && isdigit(uint8_t(t[j])))
		{
			while (j < t.size() && isdigit(uint8_t(t[j])))
				++j;
			i = j;
		}
	}
	value = strtod(std::string(t.substr(begin, i - begin)).c_str(), nullptr);
	if (!std::isfinite(value))
		value = 1e300;
	t.remove_prefix(i);
	return true;
}

// A length with its unit, in pixels; `percent` is what 100% is.
double length(Text t, double percent, double fallback)
{
	double v;
	if (!nextNumber(t, v))
		return fallback;
	while (!t.empty() && t.front() == ' ')
		t.remove_prefix(1);
	const struct
	{
		const char *unit;
		double pixels;
	} units[] = {{"px", 1},  {"pt", 4.0 / 3}, {"pc", 16}, {"mm", 96 / 25.4},   {"cm", 96 / 2.54},
	             {"in", 96}, {"em", 16},      {"ex", 8},  {"%", percent / 100}};
	for (const auto &u : units)
		if (t.substr(0, strlen(u.unit)) == u.unit)
			return std::fabs(v * u.pixels);
	return std::fabs(v);
}

// The value of an attribute, or of the same property in the style attribute.
struct Element
{
	Text name;
	std::vector<std::pair<Text, Text>> attributes;

	std::optional<Text> get(Text key) const
	{
		for (const auto &[k, v] : attributes)
			if (k == key)
				return v;
		for (const auto &[k, v] : attributes)
		{
			if (k != "style")
				continue;
			for (size_t at = v.find(key); at != Text::npos; at = v.find(key, at + 1))
			{
				const bool starts = at == 0 || v[at - 1] == ';' || isspace(uint8_t(v[at - 1]));
				size_t colon = at + key.size();
				while (colon < v.size() && v[colon] == ' ')
					++colon;
				if (!starts || colon >= v.size() || v[colon] != ':')
					continue;
				const size_t end = std::min(v.find(';', colon), v.size());
				return v.substr(colon + 1, end - colon - 1);
			}
		}
		return std::nullopt;
	}
	double number(Text key, double percent, double fallback = 0) const
	{
		const auto v = get(key);
		return v ? length(*v, percent, fallback) : fallback;
	}
};

// The largest stretch of a transform list: the product of each matrix's Frobenius norm, which is
// at least its largest singular value.
double stretch(Text t)
{
	double total = 1;
	for (;;)
	{
		const size_t open = t.find('('), close = t.find(')');
		if (open == Text::npos || close == Text::npos || close < open)
			return total;
		Text name = t.substr(0, open), args = t.substr(open + 1, close - open - 1);
		while (!name.empty() && (isSpace(name.front())))
			name.remove_prefix(1);
		while (!name.empty() && isSpace(name.back()))
			name.remove_suffix(1);
		std::vector<double> v;
		for (double x; nextNumber(args, x);)
			v.push_back(x);
		const size_t given = v.size();
		v.resize(std::max<size_t>(given, 6), 0);
		double norm = 1;
		if (name == "matrix")
			norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
		else if (name == "scale") // one factor scales both ways
			norm = std::max(std::fabs(v[0]), std::fabs(given > 1 ? v[1] : v[0]));
		else if (name == "skewX" || name == "skewY")
			norm = std::sqrt(2 + std::pow(std::tan(v[0] * Pi / 180), 2));
		total *= std::isfinite(norm) ? norm : 1e300;
		t.remove_prefix(close + 1);
	}
}

// What the elements above a shape hand down to it.
struct Inherited
{
	double stretch = 1;
	bool stroked = false;
	bool roundJoins = false, roundCaps = false; // else mitres or bevels, and butt or square ends
	double strokeWidth = 1;
	double dashLength = 0; // one period of the dash pattern; 0 for none
};

// The outline of a shape in its own units.
struct Outline
{
	double segments = 0; // straight segments, curves flattened
	double length = 0;   // at least the length of every flattened segment together
	double subpaths = 0;
	double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;

	void point(double x, double y)
	{
		minX = std::min(minX, x), maxX = std::max(maxX, x);
		minY = std::min(minY, y), maxY = std::max(maxY, y);
	}
	// A straight segment; a curve whose control polygon is `polygon` long, in `pieces` cubics.
	void line(double d) { segments += 1, length += d; }
	void curve(double polygon, double scale, double pieces = 1)
	{
		const double each = polygon / pieces * scale;
		segments += pieces * std::min(1024.0, 1 + std::ceil(std::sqrt(each / Tolerance)));
		length += polygon;
	}
	double size() const { return minX > maxX ? 0 : std::hypot(maxX - minX, maxY - minY); }
};

double distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

void pathOutline(Text d, double scale, Outline &o)
{
	double x = 0, y = 0, startX = 0, startY = 0;
	char command = 0;
	static const char *const Commands = "MmLlHhVvCcSsQqTtAaZz";
	for (;;)
	{
		while (!d.empty() && isSpace(d.front()))
			d.remove_prefix(1);
		if (d.empty())
			return;
		if (strchr(Commands, d.front()))
		{
			command = d.front();
			d.remove_prefix(1);
			if (command == 'Z' || command == 'z')
			{
				o.line(distance(x, y, startX, startY));
				x = startX, y = startY;
				continue;
			}
		}
		const bool relative = islower(uint8_t(command));
		const char c = char(toupper(uint8_t(command)));
		const int counts[] = {2, 2, 1, 1, 6, 4, 4, 2, 7};
		const char *at = c ? strchr("MLHVCSQTA", c) : nullptr;
		if (!at)
			return; // nothing the rasteriser would draw either
		double v[7];
		for (int i = 0; i < counts[at - "MLHVCSQTA"]; ++i)
			if (!nextNumber(d, v[i]))
				return;
		const double ox = relative ? x : 0, oy = relative ? y : 0;
		double nx = x, ny = y;
		switch (c)
		{
		case 'M':
			nx = ox + v[0], ny = oy + v[1];
			startX = nx, startY = ny;
			o.subpaths += 1;
			command = relative ? 'l' : 'L';
			break;
		case 'L':
		case 'T':
			nx = ox + v[0], ny = oy + v[1];
			if (c == 'L')
				o.line(distance(x, y, nx, ny));
			else
				o.curve(2 * distance(x, y, nx, ny), scale);
			break;
		case 'H':
		case 'V':
			(c == 'H' ? nx : ny) = (c == 'H' ? ox : oy) + v[0];
			o.line(distance(x, y, nx, ny));
			break;
		case 'C':
			nx = ox + v[4], ny = oy + v[5];
			o.curve(distance(x, y, ox + v[0], oy + v[1]) + distance(ox + v[0], oy + v[1], ox + v[2], oy + v[3]) +
			            distance(ox + v[2], oy + v[3], nx, ny),
			        scale);
			o.point(ox + v[0], oy + v[1]), o.point(ox + v[2], oy + v[3]);
			break;
		case 'S':
		case 'Q':
			nx = ox + v[2], ny = oy + v[3];
			// The reflected control point is at most as far again as the last one.
			o.curve(3 * (distance(x, y, ox + v[0], oy + v[1]) + distance(ox + v[0], oy + v[1], nx, ny)), scale);
			o.point(ox + v[0], oy + v[1]);
			break;
		case 'A': {
			nx = ox + v[5], ny = oy + v[6];
			const double radius = std::max(std::fabs(v[0]), std::fabs(v[1])) + distance(x, y, nx, ny);
			o.curve(2 * Pi * radius * 1.5, scale, 4);
			o.point(x - radius, y - radius), o.point(x + radius, y + radius);
			break;
		}
		}
		x = nx, y = ny;
		o.point(x, y);
	}
}

// The outline of a shape element; false for any other element.
bool shapeOutline(const Element &e, double scale, double canvas, Outline &o)
{
	const auto n = [&](const char *key) { return e.number(key, canvas); };
	if (e.name == "path")
	{
		if (const auto d = e.get("d"))
			pathOutline(*d, scale, o);
		return true;
	}
	if (e.name == "rect" || e.name == "circle" || e.name == "ellipse")
	{
		const double r = n("r"), w = e.name == "rect" ? n("width") : 2 * std::max(r, n("rx"));
		const double h = e.name == "rect" ? n("height") : 2 * std::max(r, n("ry"));
		for (int i = 0; i < 4; ++i)
			o.line(w + h);
		o.curve(4 * (w + h), scale, 4);
		o.subpaths = 1;
		o.point(0, 0), o.point(w, h);
		return true;
	}
	if (e.name == "line")
	{
		o.line(distance(n("x1"), n("y1"), n("x2"), n("y2")));
		o.point(n("x1"), n("y1")), o.point(n("x2"), n("y2"));
		o.subpaths = 1;
		return true;
	}
	if (e.name == "polyline" || e.name == "polygon")
	{
		Text points = e.get("points").value_or(Text());
		double x, y, lastX = 0, lastY = 0;
		for (bool first = true; nextNumber(points, x) && nextNumber(points, y); first = false)
		{
			if (!first)
				o.line(distance(lastX, lastY, x, y));
			o.point(x, y);
			lastX = x, lastY = y;
		}
		o.line(o.size());
		o.subpaths = 1;
		return true;
	}
	return false;
}

// The edges of a join or cap of a stroke `width` pixels wide: a rounded one is made of segments
// of the tolerance, the others of two at most.
double joinEdges(bool round, double width) { return round ? 2 + 1.2 * std::sqrt(width / 2 / Tolerance) : 2; }

void addShape(SvgWork &work, const Outline &o, const Inherited &in, double rows)
{
	const double s = in.stretch, width = in.strokeWidth * s;
	const double height = std::min(rows, (o.size() + in.strokeWidth) * s + 2);
	work.shapes += 1;
	work.rows += rows;
	// An edge crosses the rows of its rise and one more; all of them cross at most the shape's.
	const auto crossed = [&](double edges, double rise) { return std::min(edges * height, rise + edges); };
	double edges = o.segments, edgeRows = crossed(o.segments, o.length * s);
	if (in.stroked)
	{
		// Both sides of every segment, the joins between them, and the ends of each subpath or,
		// dashed, of each dash.
		const double joins = joinEdges(in.roundJoins, width), caps = joinEdges(in.roundCaps, width);
		const double dashes = in.dashLength > 0 ? 4 * o.length / in.dashLength + o.subpaths : 0;
		const double outline = o.segments * (2 + joins) + (dashes > 0 ? dashes : o.subpaths) * 2 * (1 + caps);
		work.dashes += dashes;
		edges += outline;
		edgeRows += crossed(outline, 2 * o.length * s + outline * std::min(height, width + 1));
	}
	work.edges += edges;
	work.edgeRows += edgeRows;
}

// The period of a dash pattern in pixels (a pattern of an odd count repeats twice); 0 for none.
double dashPeriod(Text t)
{
	double total = 0, v;
	int count = 0;
	while (!t.empty() && (isSpace(t.front())))
		t.remove_prefix(1);
	if (t.substr(0, 4) == "none")
		return 0;
	for (; nextNumber(t, v); ++count)
	{
		// A unit after the number: a percentage as of one pixel (the rasteriser takes it of the
		// canvas), every other unit as one pixel (all are at least that).
		if (!t.empty() && t.front() == '%')
			v /= 100;
		total += std::fabs(v);
		while (!t.empty() && !isSpace(t.front()) && !isdigit(uint8_t(t.front())) && t.front() != '.' &&
		       t.front() != '-' && t.front() != '+')
			t.remove_prefix(1);
	}
	return count % 2 ? 2 * total : total;
}

// The next tag from `t` on: false at the end. Comments, declarations and instructions are skipped.
bool nextTag(Text &t, Element &e, bool &closing, bool &selfClosing)
{
	for (;;)
	{
		const size_t open = t.find('<');
		if (open == Text::npos)
			return false;
		t.remove_prefix(open + 1);
		const auto skipPast = [&](Text end) {
			const size_t at = t.find(end);
			t.remove_prefix(at == Text::npos ? t.size() : at + end.size());
		};
		if (t.substr(0, 3) == "!--")
			skipPast("-->");
		else if (t.substr(0, 8) == "![CDATA[")
			skipPast("]]>");
		else if (!t.empty() && (t.front() == '!' || t.front() == '?'))
			skipPast(">");
		else
			break;
	}
	closing = !t.empty() && t.front() == '/';
	if (closing)
		t.remove_prefix(1);
	size_t i = 0;
	while (i < t.size() && !isspace(uint8_t(t[i])) && t[i] != '>' && t[i] != '/')
		++i;
	e.name = t.substr(0, i);
	e.attributes.clear();
	selfClosing = false;
	for (;;)
	{
		while (i < t.size() && isspace(uint8_t(t[i])))
			++i;
		if (i >= t.size())
			break;
		if (t[i] == '>' || t[i] == '/')
		{
			selfClosing = t[i] == '/';
			const size_t end = t.find('>', i);
			i = end == Text::npos ? t.size() : end + 1;
			break;
		}
		const size_t nameStart = i;
		while (i < t.size() && t[i] != '=' && !isspace(uint8_t(t[i])) && t[i] != '>')
			++i;
		const Text key = t.substr(nameStart, i - nameStart);
		while (i < t.size() && (isspace(uint8_t(t[i])) || t[i] == '='))
			++i;
		if (i < t.size() && (t[i] == '"' || t[i] == '\''))
		{
			const size_t end = t.find(t[i], i + 1);
			const size_t stop = end == Text::npos ? t.size() : end;
			e.attributes.emplace_back(key, t.substr(i + 1, stop - i - 1));
			i = std::min(t.size(), stop + 1);
		}
		else if (key.empty())
			++i;
	}
	t.remove_prefix(i);
	return true;
}
} // namespace

SvgWork estimateSvgWork(std::string_view text, int maxSize)
{
	SvgWork work;
	std::vector<Inherited> stack{Inherited{}};
	double rows = maxSize, canvas = maxSize;
	bool sized = false;
	Element e;
	bool closing, selfClosing;
	while (nextTag(text, e, closing, selfClosing))
	{
		if (closing)
		{
			if (stack.size() > 1)
				stack.pop_back();
			continue;
		}
		Inherited in = stack.back();
		if (e.name == "svg" && !sized)
		{
			// The canvas: its height as given, else the view box's; the view box scales to it.
			sized = true;
			Text box = e.get("viewBox").value_or(Text());
			double v[4] = {0, 0, 0, 0};
			const bool hasBox = nextNumber(box, v[0]) && nextNumber(box, v[1]) && nextNumber(box, v[2]) &&
			                    nextNumber(box, v[3]) && v[2] > 0 && v[3] > 0;
			const auto height = e.get("height"), width = e.get("width");
			const bool relative = !height || height->find('%') != Text::npos;
			double h = relative ? (hasBox ? v[3] : maxSize) : length(*height, maxSize, maxSize);
			double w =
			    !width || width->find('%') != Text::npos ? (hasBox ? v[2] : maxSize) : length(*width, maxSize, maxSize);
			rows = std::clamp(std::ceil(h), 1.0, double(maxSize));
			canvas = std::max(rows, std::clamp(std::ceil(w), 1.0, double(maxSize)));
			if (hasBox)
				in.stretch *= std::max(w / v[2], h / v[3]);
		}
		if (const auto t = e.get("transform"))
			in.stretch *= stretch(*t);
		if (const auto stroke = e.get("stroke"))
			in.stroked = stroke->find("none") == Text::npos;
		if (const auto join = e.get("stroke-linejoin"))
			in.roundJoins = join->find("round") != Text::npos;
		if (const auto cap = e.get("stroke-linecap"))
			in.roundCaps = cap->find("round") != Text::npos;
		if (e.get("stroke-width"))
			in.strokeWidth = e.number("stroke-width", canvas, 1);
		if (const auto dash = e.get("stroke-dasharray"))
			in.dashLength = dashPeriod(*dash);
		Outline outline;
		if (shapeOutline(e, in.stretch, canvas, outline))
			addShape(work, outline, in, rows);
		if (!selfClosing)
			stack.push_back(in);
	}
	return work;
}

std::optional<std::string> svgWorkRefusal(std::string_view text, int maxSize)
{
	const SvgWork work = estimateSvgWork(text, maxSize);
	if (work.units() <= SvgWorkLimit)
		return std::nullopt;
	char message[200];
	snprintf(message, sizeof message,
	         "SVG drawing of %lld shapes, %.0f edges and %.0f dashes: too much work to draw (%.3g of at most %.3g)",
	         (long long)work.shapes, work.edges, work.dashes, work.units(), SvgWorkLimit);
	return std::string(message);
}
